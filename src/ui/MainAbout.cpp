#include "ui/Main.h"

namespace tesselvar {

// Placeholder until its window lands.
void TMainForm::AboutClick() {}

}  // namespace tesselvar

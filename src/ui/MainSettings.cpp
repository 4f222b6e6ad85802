#include "ui/Main.h"

namespace tesselvar {

// Placeholder until its window lands.
void TMainForm::EditSettings() {}

}  // namespace tesselvar

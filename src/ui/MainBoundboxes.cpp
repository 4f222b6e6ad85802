#include "ui/Main.h"

namespace tesselvar {

// Placeholder until its window lands.
void TMainForm::Boundboxes1Click() {}

}  // namespace tesselvar

// The open and save dialog components: each opens with the name last chosen in
// it, and a chosen file's folder becomes the process's current directory.
#pragma once

#include <string>

class QWidget;

namespace tesselvar {

class UiServices;

class TFileDialog {
public:
    enum class Kind { Open, Save };
    TFileDialog(Kind kind, UiServices& services, QWidget* owner) : kind_(kind), services_(&services), owner_(owner) {}

    // True when the user chose a file; FileName then names it.
    bool Execute();

    std::string FileName;

private:
    Kind kind_;
    UiServices* services_;
    QWidget* owner_;
};

}  // namespace tesselvar

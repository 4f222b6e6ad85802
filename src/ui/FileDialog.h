// The open and save dialog components: each opens with the name it is given, and
// a chosen file's folder becomes the process's current directory.
#pragma once

#include <string>

class QWidget;

namespace tesselvar {

class UiServices;

class TFileDialog {
public:
    enum class Kind { Open, Save };
    TFileDialog(Kind kind, UiServices& services, QWidget* owner) : kind_(kind), services_(&services), owner_(owner) {}

    // Opens on start (StartName), then as Execute().
    bool Execute(const std::string& start)
    {
        FileName = start;
        return Execute();
    }
    // True when the user chose a file; FileName then names it.
    bool Execute();

    std::string FileName;

private:
    Kind kind_;
    UiServices* services_;
    QWidget* owner_;
};

// Where a dialog opens: on lastFile when there is one, else in folder (a name
// ending in the path separator), else in the current directory (empty).
std::string StartName(const std::string& lastFile, const std::string& folder);

}  // namespace tesselvar

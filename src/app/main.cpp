// Start-up: the main window first (it loads the profiles), then the About box and
// the settings dialog hidden; at the end, destroying the main window saves the profiles.
#include "ui/Main.h"
#include "ui/About.h"
#include "ui/Settings.h"

#include <QApplication>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    tesselvar::QtUiServices services;
    auto* mainForm = new tesselvar::TMainForm(services);

    // ---- The About box, then the settings dialog, created hidden. ----
    tesselvar::TAboutBox aboutBox;
    tesselvar::TSettingsFrm settingsFrm(services);
    // ----

    mainForm->show();
    const int result = QApplication::exec();
    delete mainForm;
    return result;
}

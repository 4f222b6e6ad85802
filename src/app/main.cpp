// Start-up: the settings file found, the main window first (it loads the profiles), then the
// About box and the settings dialog hidden; then the command line's game and file. At the end,
// destroying the main window saves the profiles.
//
//   tesselvar [--game NAME] [FILE]
#include "ui/Main.h"
#include "platform/Version.h"
#include "profiles/GameTable.h"
#include "profiles/SettingsPlace.h"
#include "ui/About.h"
#include "ui/Settings.h"

#include <QApplication>
#include <QCommandLineParser>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QApplication::setApplicationVersion(QString::fromLatin1(tesselvar::ProgramVersion));
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Converts a game's tileset to one picture of the whole map and back."));
    parser.addHelpOption();
    parser.addVersionOption();
    const QCommandLineOption gameOption(QStringLiteral("game"), QStringLiteral("Selects the game of that name."),
                                        QStringLiteral("NAME"));
    parser.addOption(gameOption);
    parser.addPositionalArgument(QStringLiteral("FILE"),
                                 QStringLiteral("A picture to open: a tileset of the game's "
                                                "tileset size as the tileset, any other as a map."),
                                 QStringLiteral("[FILE]"));
    parser.process(application);

    const tesselvar::SettingsFileInUse settings = tesselvar::FindSettingsFile(tesselvar::IniFileName());
    tesselvar::QtUiServices services;
    auto* mainForm = new tesselvar::TMainForm(services, settings.File);

    // ---- The About box, then the settings dialog, created hidden. ----
    tesselvar::TAboutBox aboutBox;
    tesselvar::TSettingsFrm settingsFrm(services);
    // ----

    mainForm->show();
    if (settings.Problem)
        services.ShowErrorReport(mainForm, tesselvar::ErrorText(*settings.Problem));
    const QStringList files = parser.positionalArguments();
    mainForm->RunGuarded([&] {
        mainForm->StartWith(parser.value(gameOption).toStdString(),
                            files.isEmpty() ? std::string() : files.front().toStdString());
    });
    const int result = QApplication::exec();
    delete mainForm;
    return result;
}

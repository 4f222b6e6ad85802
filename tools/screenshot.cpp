// Takes the README's screenshot: the window with the demo map loaded.
//
//     tesselvar_screenshot <demo folder> <output.png>     (run under xvfb-run)
#include "ui/Main.h"

#include <QApplication>
#include <QDir>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QScreen>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

namespace {

// Answers the window's requests without a person present. Opening a file yields the tileset, the
// other file dialogs are cancelled and questions get No. Texts go to stderr, because a modal box
// would halt the run.
class DemoAnswers : public tesselvar::UiServices {
public:
    std::string tileset;
    std::optional<std::string> OpenFileName(QWidget*, const std::string&) override { return tileset; }
    std::optional<std::string> SaveFileName(QWidget*, const std::string&) override { return std::nullopt; }
    std::optional<std::string> SelectDirectory(QWidget*, const std::string&) override { return std::nullopt; }
    void ShowMessage(QWidget*, const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    void ShowErrorReport(QWidget*, const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool Ask(QWidget*, const std::string&) override { return false; }
    void ShowSaveReport(QWidget*, const std::string&, const std::string&) override {}
};

// Runs an event loop for the given time instead of sleeping, so the window can paint and handle
// its events meanwhile.
void Wait(int milliseconds)
{
    QEventLoop loop;
    QTimer::singleShot(milliseconds, &loop, &QEventLoop::quit);
    loop.exec();
}

}  // namespace

int main(int argc, char* argv[])
{
    // Qt removes the options it recognises from argc and argv, so the count below covers only what
    // is left.
    QApplication application(argc, argv);
    if (argc != 3) {
        std::fprintf(stderr, "usage: tesselvar_screenshot <demo folder> <output.png>\n");
        return 2;
    }
    const QString demo = QDir(QString::fromLocal8Bit(argv[1])).absolutePath();
    // Loading moves the current directory to the demo folder.
    const QString output = QFileInfo(QString::fromLocal8Bit(argv[2])).absoluteFilePath();
    // The window gets a filled-in copy of the settings in a temporary folder, which leaves the
    // demo's own file with its placeholder.
    QTemporaryDir scratch;
    QFile sample(demo + "/tesselvar.ini");
    if (!scratch.isValid() || !sample.open(QIODevice::ReadOnly))
        return 1;
    const QString ini = scratch.filePath("tesselvar.ini");
    QFile settings(ini);
    if (!settings.open(QIODevice::WriteOnly))
        return 1;
    settings.write(QString::fromUtf8(sample.readAll()).replace("@DEMO_DIR@", demo).toUtf8());
    // Closing flushes the buffered text to disk before the window reads the file.
    settings.close();

    DemoAnswers answers;
    // Must be set before the load action is triggered below, as that is when the window asks for a
    // file name.
    answers.tileset = (demo + "/tiles.bmp").toStdString();
    auto* form = new tesselvar::TMainForm(answers, ini.toStdString());
    form->move(0, 0);
    form->show();
    Wait(300);
    form->LoadTiles1->trigger();
    Wait(500);
    // Grabs from the screen rather than rendering the widget, so the window must already be shown
    // and painted. The frame geometry takes in the title bar and borders where the platform draws
    // them.
    const QPixmap shot = form->screen()->grabWindow(0, form->frameGeometry().x(), form->frameGeometry().y(),
                                                    form->frameGeometry().width(), form->frameGeometry().height());
    const bool saved = shot.save(output);
    // The window was given a reference to answers, so it is destroyed while that object and the
    // application still exist.
    delete form;
    return saved ? 0 : 1;
}

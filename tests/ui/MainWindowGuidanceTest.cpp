// What the main window tells a user who meets it: the line in the empty window, the
// keyboard's way into the menus, and a progress bar that does not read as done after a failure.
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "support/GameProfiles.h"
#include "support/TestSupport.h"
#include "ui/Main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>

#include <gtest/gtest.h>

#include <filesystem>

namespace tesselvar::test {
namespace {

namespace fs = std::filesystem;

const std::string Sequential =
    SettingsText()
        .Game("Plain", "x",
              GameProfile({.TileSize = 4, .MapWidth = 3, .MapHeight = 1, .TilesWidth = 3, .TilesHeight = 1}))
        .Text();

class MainWindowGuidance : public WindowFixture<> {
protected:
    QLabel* Hint() const { return form->findChild<QLabel*>(QStringLiteral("StartHint")); }
    bool HintShown() const { return Hint() && Hint()->isVisibleTo(form.get()); }

    void Key(QObject* to, QEvent::Type type, int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(type, key, modifiers);
        QApplication::sendEvent(to, &event);
    }
    void Tap(QObject* to, int key)
    {
        Key(to, QEvent::KeyPress, key, key == Qt::Key_Alt ? Qt::AltModifier : Qt::NoModifier);
        Key(to, QEvent::KeyRelease, key);
    }
    void LoadTileset(const std::string& file)
    {
        services.openAnswers.push_back(file);
        form->LoadTiles1->trigger();
    }
};

TEST_F(MainWindowGuidance, EmptyWindowSaysWhatToDoFirstUntilAPictureIsShown)
{
    Start(Sequential);
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(Hint()->text().toStdString(), "Choose a game under Game Mode, then File > Load Tileset...");
    EXPECT_FALSE(Hint()->text().contains(QLatin1Char('\n')));

    LoadTileset(dir.File("missing.bmp"));  // a failed load shows nothing: the line stays
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_TRUE(HintShown());

    WriteBmp(dir.File("tiles.bmp"), 12, 4, 24, [](int x, int) { return x < 4 ? 0xFF0000u : 0x00FF00u; });
    LoadTileset(dir.File("tiles.bmp"));
    ASSERT_EQ(services.errors.size(), 1u) << services.errors.back().text;
    EXPECT_FALSE(HintShown());
}

TEST_F(MainWindowGuidance, WithoutGamesTheLineNamesTheSettingsFile)
{
    Start("");
    ASSERT_TRUE(HintShown());
    EXPECT_EQ(Hint()->text().toStdString(), "Add a game to " + ini + ", or show a picture with File > Load Map...");
    WriteBmp(dir.File("own.bmp"), 8, 8, 24, [](int, int) { return 0x808080u; });
    services.openAnswers.push_back(dir.File("own.bmp"));
    form->LoadMap1->trigger();
    EXPECT_FALSE(HintShown());
}

TEST_F(MainWindowGuidance, F10AndALoneAltOpenTheFileMenuAndCloseIt)
{
    Start(Sequential);
    form->show();
    QApplication::setActiveWindow(form.get());
    for (const int key : {Qt::Key_F10, Qt::Key_Alt}) {
        SCOPED_TRACE(key);
        Tap(form.get(), key);
        ASSERT_TRUE(form->File1->isVisible());
        EXPECT_EQ(QApplication::activePopupWidget(), form->File1);
        EXPECT_EQ(form->File1->activeAction(), form->LoadTiles1);  // Enter would load a tileset
        Tap(form->File1, key);                                     // the open menu has the keyboard
        EXPECT_FALSE(form->File1->isVisible());
    }
    // Alt that went with another key, and F10 with a modifier, leave the menus alone.
    Key(form.get(), QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
    Key(form.get(), QEvent::KeyPress, Qt::Key_X, Qt::AltModifier);
    Key(form.get(), QEvent::KeyRelease, Qt::Key_X, Qt::AltModifier);
    Key(form.get(), QEvent::KeyRelease, Qt::Key_Alt);
    EXPECT_FALSE(form->File1->isVisible());
    Key(form.get(), QEvent::KeyPress, Qt::Key_F10, Qt::ShiftModifier);
    EXPECT_FALSE(form->File1->isVisible());
    EXPECT_TRUE(services.errors.empty());
}

TEST_F(MainWindowGuidance, FailedCommandPutsTheProgressBarBackToZero)
{
    Start(Sequential);
    WriteBmp(dir.File("tiles.bmp"), 12, 4, 24, [](int x, int) { return x < 4 ? 0xFF0000u : 0x00FF00u; });
    LoadTileset(dir.File("tiles.bmp"));
    ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    // The walk fills the bar; then the file cannot be created.
    const std::string target = dir.File("no folder/tiles.bmp");
    services.saveAnswers.push_back(target);
    form->SaveAsTileset1->trigger();
    ASSERT_EQ(services.errors.size(), 1u);
    EXPECT_EQ(services.errors[0].text, "Cannot create file " + target + ".\nthe folder does not exist");
    EXPECT_EQ(form->ProgressBar->maximum(), 3);
    EXPECT_EQ(form->ProgressBar->value(), 0);
    EXPECT_FALSE(fs::exists(target));
}

}  // namespace
}  // namespace tesselvar::test

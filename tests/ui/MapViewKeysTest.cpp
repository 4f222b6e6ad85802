// Moving about a map larger than the window: arrows, Page Up/Down, Home and End
// scroll it, and Ctrl+wheel zooms one step with the point under the mouse kept.
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "support/GameProfiles.h"
#include "ui/Main.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace tesselvar::test {
namespace {

// Plays key and wheel events on a map of 100 x 50 tiles of 32 pixels, shown in a window far
// smaller than the picture, so that both scroll bars have room to move.
class MapViewKeysTest : public WindowFixture<> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        Start(SettingsText()
                  .Game("Wide", dir.Path().string(),
                        GameProfile(
                            {.TileSize = 32, .MapWidth = 100, .MapHeight = 50, .TilesWidth = 2, .TilesHeight = 2}))
                  .Text());
        // 100 tiles x 32 = 3200 and 50 x 32 = 1600: exactly the profile's map size.
        WriteBmp(dir.File("map.bmp"), 3200, 1600, 24,
                 [](int x, int y) { return (x / 32 + y / 32) % 2 ? 0xFFFFFFu : 0u; });
        services.openAnswers.push_back(dir.File("map.bmp"));
        form->LoadMap1->trigger();
        form->resize(400, 300);
        form->show();
        // The scroll bars' ranges follow from the layout, so the pending resize and show events
        // have to be handled before a test reads or sets them.
        QApplication::processEvents();
    }
    // Sends the press straight to the main window, whichever widget has the focus; the event is
    // handled before this returns, so the bars can be read at once.
    void Key(int key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        QKeyEvent event(QEvent::KeyPress, key, modifiers);
        QApplication::sendEvent(form.get(), &event);
    }
    QScrollBar* Across() const { return form->ScrollBox->horizontalScrollBar(); }
    QScrollBar* Down() const { return form->ScrollBox->verticalScrollBar(); }
};

TEST_F(MapViewKeysTest, ArrowsPagesHomeAndEndScrollTheMap)
{
    // With a range of 0 the rows expecting 0 or the maximum would pass without any scrolling.
    ASSERT_GT(Down()->maximum(), 0);
    const struct {
        int key;
        Qt::KeyboardModifiers modifiers;
        int across, down;  // -1: the maximum
    } steps[] = {
        {Qt::Key_Right, Qt::NoModifier, 100, 0},    {Qt::Key_Down, Qt::NoModifier, 100, 100},
        {Qt::Key_Left, Qt::NoModifier, 0, 100},     {Qt::Key_Up, Qt::NoModifier, 0, 0},
        {Qt::Key_End, Qt::NoModifier, 0, -1},       {Qt::Key_Home, Qt::NoModifier, 0, 0},
        {Qt::Key_End, Qt::ControlModifier, -1, -1}, {Qt::Key_Home, Qt::ControlModifier, 0, 0},
    };
    // Each row starts where the one before it ended: Down keeps the 100 that Right set across, and
    // plain End moves the vertical bar only.
    for (const auto& s : steps) {
        SCOPED_TRACE(s.key);
        Key(s.key, s.modifiers);
        EXPECT_EQ(Across()->value(), s.across < 0 ? Across()->maximum() : s.across);
        EXPECT_EQ(Down()->value(), s.down < 0 ? Down()->maximum() : s.down);
    }
    // The last row left both bars at 0, so one page down lands on exactly one page step.
    Key(Qt::Key_PageDown);
    EXPECT_EQ(Down()->value(), Down()->pageStep());
}

TEST_F(MapViewKeysTest, CtrlWheelZoomsAroundTheMouse)
{
    Across()->setValue(500);
    Down()->setValue(300);
    const QPoint mouse(120, 80);
    // The point of the picture under the mouse. Scrolled by (500, 300) with the mouse at (120,
    // 80), a picture that starts at the scroll area's corner gives (620, 380), and twice that at
    // 2:1.
    const QPoint before = form->MapImage->mapFrom(form->ScrollBox->viewport(), mouse);
    // The event goes to the viewport, whose coordinates the mouse position is in. A delta of 120
    // is one notch of a usual wheel.
    const auto wheel = [&](int delta, Qt::KeyboardModifiers modifiers) {
        QWheelEvent event(mouse, form->ScrollBox->viewport()->mapToGlobal(mouse), QPoint(), QPoint(0, delta),
                          Qt::NoButton, modifiers, Qt::NoScrollPhase, false);
        QApplication::sendEvent(form->ScrollBox->viewport(), &event);
    };
    wheel(120, Qt::ControlModifier);  // in: 2:1
    EXPECT_EQ(form->ZoomIndex, -1);
    const QPoint after = form->MapImage->mapFrom(form->ScrollBox->viewport(), mouse);
    EXPECT_NEAR(after.x(), before.x() * 2, 2);
    EXPECT_NEAR(after.y(), before.y() * 2, 2);
    // ZoomIndex goes from -1 through 0 to 1, one step for each notch.
    wheel(-120, Qt::ControlModifier);  // out again: 1:1
    wheel(-120, Qt::ControlModifier);  // 1:2
    EXPECT_EQ(form->ZoomIndex, 1);
    wheel(-120, Qt::NoModifier);  // a plain wheel scrolls, it does not zoom
    EXPECT_EQ(form->ZoomIndex, 1);
}

}  // namespace
}  // namespace tesselvar::test

/*
 * Tests the About box on its own and as opened from the main window's menu entry. The fixture
 * starts the program with two games and makes the box; RunAbout then triggers the entry and feeds
 * steps to the open box from a timer, since the trigger returns only after the box has closed. A
 * test puts its checks and key presses into those steps and judges the result code afterwards.
 */
#include "UiFixtures.h"
#include "WindowFixture.h"

#include "platform/Picture.h"
#include "profiles/GameTable.h"
#include "support/GameProfiles.h"
#include "support/TestSupport.h"
#include "ui/About.h"
#include "ui/Main.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFrame>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tesselvar::test {
namespace {

// Sends the events straight to the widget, so the outcome does not depend on which window has the
// keyboard focus.
void Press(QWidget* target, Qt::Key key)
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
    QApplication::sendEvent(target, &release);
}

class AboutBoxTest : public WindowFixture<> {
protected:
    void SetUp() override
    {
        WindowFixture::SetUp();
        // Each pixel gets a colour of its own, as y stays below 16: (2, 3) becomes 35. The 12 x 8
        // image fits game One exactly, 3 x 2 tiles of 4 pixels.
        WriteBmp(dir.File("tiles.bmp"), 12, 8, 24, [](int x, int y) { return static_cast<std::uint32_t>(x * 16 + y); });
        Start(SettingsText()
                  .Game("One", dir.Path().string(),
                        GameProfile({.TileSize = 4, .MapWidth = 3, .MapHeight = 2, .TilesWidth = 3, .TilesHeight = 2}))
                  .Game("Two", dir.Path().string(),
                        GameProfile({.TileSize = 2, .MapWidth = 3, .MapHeight = 2, .TilesWidth = 3, .TilesHeight = 2}))
                  .Text());
        box = std::make_unique<TAboutBox>();
    }

    void TearDown() override
    {
        // The box goes before the fixture takes down what it was built on.
        box.reset();
        WindowFixture::TearDown();
    }

    // Runs About; while the box is up, each step runs in turn from the event loop.
    // A box still open after the last step is closed with a result of -1.
    int RunAbout(std::vector<std::function<void()>> steps)
    {
        // The closing step comes last, so a test whose steps fail to close the box ends with -1
        // instead of hanging. A box already closed keeps its own result.
        steps.push_back([this] {
            if (box->isVisible())
                box->done(-1);
        });
        std::size_t next = 0;
        QTimer timer;
        // An interval of 0 fires on each turn of the event loop, including the loop the open box
        // runs. One step runs per tick, so the effects of a step are handled before the next one
        // looks at them.
        timer.setInterval(0);
        QObject::connect(&timer, &QTimer::timeout, [&] {
            // next moves on before the step runs, so a step that itself turns the event loop is
            // not started a second time. Ticks after the last step do nothing.
            if (next < steps.size())
                steps[next++]();
        });
        timer.start();
        form->About->trigger();
        timer.stop();
        return box->result();
    }

    std::unique_ptr<TAboutBox> box;
};

// What a person sees of the box: its title; the program's name, version, copyright,
// description and comments top to bottom in a sunken panel, each whole (none cut off,
// none over another); and the OK button, the default one, centred below the panel. The
// box keeps its size and has no minimise or maximise button; the icon is not shown.
TEST_F(AboutBoxTest, ShowsItsTextsWholeInOrderInThePanelAndOkBelowIt)
{
    // Making the box also sets the global AboutBox pointer.
    EXPECT_EQ(AboutBox, box.get());
    EXPECT_FALSE(box->isVisible());
    EXPECT_EQ(box->windowTitle(), "About");
    // Equal minimum and maximum sizes are what keep a user from resizing the box.
    EXPECT_EQ(box->minimumSize(), box->maximumSize());
    EXPECT_FALSE(box->windowFlags() & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    EXPECT_TRUE(box->windowFlags() & Qt::WindowCloseButtonHint);
    EXPECT_EQ(box->Panel1->frameShape(), QFrame::Box);
    EXPECT_EQ(box->Panel1->frameShadow(), QFrame::Sunken);
    EXPECT_TRUE(box->ProgramIcon->isHidden());
    const QImage icon = TAboutBox::ProgramIconImage();
    EXPECT_EQ(icon.size(), QSize(32, 32));
    EXPECT_LE(icon.colorCount(), 16);

    EXPECT_TRUE(box->ProductName->font().bold());
    EXPECT_GT(box->ProductName->font().pointSize(), box->Version->font().pointSize());
    EXPECT_TRUE(box->Copyright->text().startsWith("Copyright"));
    EXPECT_EQ(box->Description->text(), "Tool for converting the tiles.bmp file to/from a map image. "
                                        "Supports the games Victoria and Crusader Kings.");
    const QLabel* previous = nullptr;
    for (QLabel* label : {box->ProductName, box->Version, box->Copyright, box->Description, box->Comments}) {
        SCOPED_TRACE(label->objectName().toStdString());
        EXPECT_EQ(label->parentWidget(), box->Panel1);
        // A label's geometry is in its parent's coordinates, the same as the panel's contentsRect,
        // so the two compare directly.
        EXPECT_TRUE(box->Panel1->contentsRect().contains(label->geometry()));
        if (previous) {
            // Strictly less: a label's last row must lie above the next one's first row, which
            // proves both the order and that they do not overlap.
            EXPECT_LT(previous->geometry().bottom(), label->geometry().top());
        }
        previous = label;
    }
    for (QLabel* label : {box->ProductName, box->Version, box->Copyright})
        EXPECT_TRUE(label->sizeHint().width() <= label->width() && label->sizeHint().height() <= label->height())
            << label->objectName().toStdString() << " cut off";
    // A wrapped label's height depends on its width, so it is measured with heightForWidth at the
    // real width instead of sizeHint.
    for (QLabel* label : {box->Description, box->Comments}) {
        EXPECT_TRUE(label->wordWrap());
        EXPECT_LE(label->heightForWidth(label->width()), label->height()) << label->objectName().toStdString();
    }

    EXPECT_EQ(box->OKButton->parentWidget(), box.get());
    EXPECT_EQ(box->OKButton->text(), "OK");
    EXPECT_TRUE(box->OKButton->isDefault());
    EXPECT_GT(box->OKButton->geometry().top(), box->Panel1->geometry().bottom());
    EXPECT_LE(box->OKButton->geometry().bottom(), box->height());
    // One pixel of slack, because QRect::center rounds to whole pixels.
    EXPECT_LE(std::abs(box->OKButton->geometry().center().x() - box->rect().center().x()), 1);
    EXPECT_EQ(box->Panel1->focusPolicy(), Qt::NoFocus);
}

TEST_F(AboutBoxTest, FirstShowingReadsNameAndVersionAndEnterClosesWithOk)
{
    // A failed ASSERT inside the step leaves only the lambda, not the test. checked then stays
    // false and the closing step shuts the box.
    bool checked = false;
    const int result = RunAbout({[&] {
        ASSERT_TRUE(box->isVisible());
        EXPECT_TRUE(box->isModal());
        EXPECT_EQ(box->ProductName->text(), "Tesselvar");
        EXPECT_EQ(box->Version->text(), "Version 0.2");
        EXPECT_GE(box->Version->width(), box->Version->sizeHint().width());
        EXPECT_FALSE(box->ProgramIcon->isVisible());
        const QRect screen = box->screen()->geometry();
        EXPECT_LE(std::abs(box->frameGeometry().center().x() - screen.center().x()), 1);
        EXPECT_LE(std::abs(box->frameGeometry().center().y() - screen.center().y()), 1);
        checked = true;
        Press(box.get(), Qt::Key_Return);
    }});
    EXPECT_TRUE(checked);
    EXPECT_EQ(result, TAboutBox::mrOk);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(AboutBoxTest, EscLeavesItOpenAndTheCloseBoxAnswersCancel)
{
    bool openAfterEsc = false;
    // Esc and the look at the box are separate steps, so the key has been dealt with fully before
    // visibility is read. A plain QDialog would have closed on Esc.
    int result = RunAbout({[&] { Press(box.get(), Qt::Key_Escape); },
                           [&] {
                               openAfterEsc = box->isVisible();
                               box->OKButton->click();
                           }});
    EXPECT_TRUE(openAfterEsc);
    EXPECT_EQ(result, TAboutBox::mrOk);

    // Moved to the corner first, so the check below can pass only if showing the box centres it
    // anew.
    box->move(0, 0);
    result = RunAbout({[&] {
        const QRect screen = box->screen()->geometry();
        EXPECT_LE(std::abs(box->frameGeometry().center().x() - screen.center().x()), 1);  // centred again
        box->close();
    }});
    EXPECT_EQ(result, TAboutBox::mrCancel);
    EXPECT_FALSE(box->isVisible());
}

TEST_F(AboutBoxTest, LeavesTheMainWindowAsItWas)
{
    services.openAnswers.push_back(dir.File("tiles.bmp"));
    form->LoadTiles1->trigger();
    ASSERT_TRUE(services.errors.empty()) << services.errors.front().text;
    form->GameMenu->actions()[1]->trigger();
    form->SetZoom(1);
    const RasterHandle shown = form->MapImage->Picture().Bitmap();
    // A copy of the pixels is needed beside the handle: the handle shows whether the bitmap was
    // replaced, the copy whether it was painted over in place.
    const std::vector<std::uint8_t> pixels = shown->Pixels;
    const QRect bounds = form->MapImage->geometry();
    const QString title = form->windowTitle();

    EXPECT_EQ(RunAbout({[&] { Press(box.get(), Qt::Key_Return); }}), TAboutBox::mrOk);
    EXPECT_EQ(form->MapImage->Picture().Bitmap(), shown);
    EXPECT_EQ(shown->Pixels, pixels);
    EXPECT_EQ(form->MapBitmap, shown);
    EXPECT_EQ(CurrentGame, 1);
    EXPECT_TRUE(form->GameMenu->actions()[1]->isChecked());
    EXPECT_EQ(form->ZoomIndex, 1);
    EXPECT_EQ(form->MapImage->geometry(), bounds);
    EXPECT_EQ(form->windowTitle(), title);
    EXPECT_TRUE(services.errors.empty());
    EXPECT_TRUE(services.messages.empty());
}

}  // namespace
}  // namespace tesselvar::test

/*
 * Opens the program's message, error, question and report boxes for real and checks what they show
 * and which key closes them how. Each box is modal, so a call that shows one does not return until
 * it is closed. Answer therefore queues its work first: once the box's own event loop runs, it
 * copies what is visible into a Seen and sends the key that ends the box. The tests then compare
 * that copy, since the box itself is gone by then. The line wrapping is also tested directly,
 * without a box.
 */
#include "UiFixtures.h"

#include "ui/MessageWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QScreen>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

namespace tesselvar::test {
namespace {

// What Answer copied from a box while it was open. The defaults stay where a box has no such part:
// hasIcon is set only for a QMessageBox, labelWidth only where a label named MessageText is found.
struct Seen {
    QString title, text;
    QRect frame;
    int buttons = 0;
    bool hasIcon = false;
    int labelWidth = 0;
};

// Shows a modal box; once it runs, records it and answers with the key.
Seen Answer(const std::function<void()>& show, int key)
{
    Seen seen;
    bool answered = false;
    // Has to be queued before show(), which blocks until the box is closed. The timer fires inside
    // the box's event loop.
    QTimer::singleShot(0, [&] {
        // Without a modal box nothing is recorded and answered stays false, which fails the check
        // after show().
        QWidget* box = QApplication::activeModalWidget();
        if (!box)
            return;
        seen.title = box->windowTitle();
        seen.frame = box->frameGeometry();
        if (auto* label = box->findChild<QLabel*>(QStringLiteral("MessageText"))) {
            seen.text = label->text();
            seen.labelWidth = label->width();
        }
        // The two kinds of box keep text and buttons in different places: a QMessageBox is asked
        // directly, another dialog through its label and button box.
        if (auto* message = qobject_cast<QMessageBox*>(box)) {
            seen.text = message->text();
            seen.hasIcon = message->icon() != QMessageBox::NoIcon;
            seen.buttons = static_cast<int>(message->buttons().size());
        } else if (auto* buttons = box->findChild<QDialogButtonBox*>()) {
            seen.buttons = static_cast<int>(buttons->buttons().size());
        }
        QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
        // The key goes where a typed one would, to the widget with the focus, and to the box
        // itself when none has it.
        QApplication::sendEvent(box->focusWidget() ? box->focusWidget() : box, &press);
        answered = true;
    });
    show();
    EXPECT_TRUE(answered);
    return seen;
}

class MessageWindowTest : public testing::Test {
protected:
    void SetUp() override
    {
        EnsureApplication();
        SetApplicationTitle("Tesselvar");
    }
};

TEST_F(MessageWindowTest, ShowsTheTextUnderTheTitleAndClosesWithEnterOrEsc)
{
    // Return and the keypad's Enter are different keys in Qt, so both are tried.
    for (int key : {Qt::Key_Return, Qt::Key_Enter, Qt::Key_Escape}) {
        const Seen seen = Answer(
            [] { ShowMessageWindow(nullptr, "Unable to load index file /g/map/index.tbl\r\nSecond line"); }, key);
        EXPECT_EQ(seen.title, "Tesselvar");
        // The CR LF given to the window is shown as a single line feed.
        EXPECT_EQ(seen.text, "Unable to load index file /g/map/index.tbl\nSecond line");
        EXPECT_EQ(seen.buttons, 1);
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        // The centre may be off by 2 pixels, which leaves room for rounding odd sizes.
        EXPECT_LE(std::abs(seen.frame.center().x() - screen.center().x()), 2);
        EXPECT_LE(std::abs(seen.frame.center().y() - screen.center().y()), 2);
    }
}

TEST_F(MessageWindowTest, LongTextWrapsWithinHalfTheScreen)
{
    const int half = QGuiApplication::primaryScreen()->geometry().width() / 2;
    // One word of 400 letters without a blank: it can be kept within the width only by breaking
    // inside it.
    const std::string path(400, 'x');
    const Seen seen = Answer(
        [&] { ShowMessageWindow(nullptr, "Unable to load index file /" + path + "\r\nPlease check"); }, Qt::Key_Escape);
    EXPECT_LE(seen.labelWidth, half);
    // The CR LF accounts for one line break, so a second one proves that the text was wrapped.
    EXPECT_GT(seen.text.count(QLatin1Char('\n')), 1);
    // Wrapping may put a break where a blank was, so both are taken out before checking that no
    // other character was lost or doubled.
    EXPECT_EQ(QString(seen.text).remove(QLatin1Char('\n')).remove(QLatin1Char(' ')),
              QString::fromStdString("Unabletoloadindexfile/" + path + "Pleasecheck"));
}

TEST_F(MessageWindowTest, WrapBreaksAtLineBreaksWordsAndInsideLongWords)
{
    const QFont font;
    const QFontMetrics metrics(font);
    // Ten letters wide in the default font, measured rather than fixed, so the test does not
    // depend on the font's size.
    const int width = metrics.horizontalAdvance(QStringLiteral("abcdefghij"));
    // Holds the three kinds of line end, CR LF, LF and a lone CR, and then a word of 35 letters
    // that is wider than a line.
    const QStringList lines =
        WrapMessageLines(QStringLiteral("one two\r\nthree\nfour\r") + QString(35, 'z'), font, width);
    // Three short lines and at least three pieces of the long word; the indexing below relies on
    // it.
    ASSERT_GE(lines.size(), 6);
    EXPECT_EQ(lines[0], "one two");
    EXPECT_EQ(lines[1], "three");
    EXPECT_EQ(lines[2], "four");
    for (const QString& line : lines)
        EXPECT_LE(metrics.horizontalAdvance(line), width) << line.toStdString();
    // The pieces from the fourth line on give the long word back, with nothing put in at the
    // breaks.
    EXPECT_EQ(lines.mid(3).join(QString()), QString(35, 'z'));
}

TEST_F(MessageWindowTest, ErrorBoxHasTheStopIconAndOneOk)
{
    const Seen seen = Answer([] { ShowErrorBox(nullptr, "File not found."); }, Qt::Key_Return);
    EXPECT_EQ(seen.title, "Tesselvar");
    EXPECT_EQ(seen.text, "File not found.");
    EXPECT_TRUE(seen.hasIcon);
    EXPECT_EQ(seen.buttons, 1);
}

}  // namespace
}  // namespace tesselvar::test

namespace tesselvar::test {
namespace {

TEST_F(MessageWindowTest, QuestionsAnswerNoToEnterAndEscAndYesToY)
{
    const struct {
        int key;
        bool yes;
    } answers[] = {{Qt::Key_Return, false}, {Qt::Key_Escape, false}, {Qt::Key_N, false}, {Qt::Key_Y, true}};
    for (const auto& a : answers) {
        // Starts as the wrong answer, so the check fails if the question never sets it.
        bool yes = !a.yes;
        const Seen seen =
            Answer([&] { yes = AskQuestion(nullptr, "tiles.bmp is a tileset; replace it?\r\nSure?"); }, a.key);
        EXPECT_EQ(yes, a.yes) << a.key;
        EXPECT_EQ(seen.title, "Tesselvar");
        EXPECT_EQ(seen.text, "tiles.bmp is a tileset; replace it?\nSure?");
        EXPECT_EQ(seen.buttons, 2);
        EXPECT_TRUE(seen.hasIcon);
    }
}

TEST_F(MessageWindowTest, ASaveReportsTextCanBeSelectedAndItsCsvSaved)
{
    // With CSV text the report has a second button to save it; with an empty one there is nothing
    // to save and one button is left.
    for (const std::string csv : {"tile,column,row,kept\n3,0,0,0\n3,2,1,1\n", ""}) {
        Qt::TextInteractionFlags flags;
        bool csvButton = false;
        // Queued before Answer queues its own timer, so it looks at the box while it is still
        // open; Answer's key then closes it.
        QTimer::singleShot(0, [&] {
            QWidget* box = QApplication::activeModalWidget();
            if (auto* label = box ? box->findChild<QLabel*>(QStringLiteral("MessageText")) : nullptr)
                flags = label->textInteractionFlags();
            csvButton = box && box->findChild<QAbstractButton*>(QStringLiteral("SaveAsCsv"));
        });
        const Seen seen =
            Answer([&] { ShowReportWindow(nullptr, "1 tile was painted differently.", csv); }, Qt::Key_Escape);
        EXPECT_EQ(seen.text, "1 tile was painted differently.");
        EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByMouse));
        EXPECT_TRUE(flags.testFlag(Qt::TextSelectableByKeyboard));
        EXPECT_EQ(csvButton, !csv.empty());
        EXPECT_EQ(seen.buttons, csv.empty() ? 1 : 2);
    }
}

}  // namespace
}  // namespace tesselvar::test

/*
 * Builds the application's modal message, report, question and error boxes. The message and report
 * windows share one dialog struct, whose text is broken into lines before the label gets it, so
 * that the width limit depends on the screen and not on the layout. The functions run their box
 * with exec() and return only once it is closed, which lets the boxes and what their handlers
 * refer to live on the stack.
 */
#include "ui/MessageWindow.h"

#include "conversion/SaveReport.h"
#include "platform/Errors.h"
#include "ui/UiServices.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFileDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QTextLayout>
#include <QVBoxLayout>

namespace tesselvar {

QStringList WrapMessageLines(const QString& text, const QFont& font, int maxWidth)
{
    QStringList lines;
    // CR LF stands first in the pattern so that the pair counts as one break; otherwise it would
    // add an empty line.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString& paragraph : text.split(lineBreak)) {
        if (paragraph.isEmpty()) {
            lines.append(QString());
            continue;
        }
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            // The width must be set before the line's start and length are read, since setting it
            // decides how much text the line takes.
            line.setLineWidth(maxWidth);
            QString part = paragraph.mid(line.textStart(), line.textLength());
            // Spaces left at a break would widen the line and the window with it. A line of
            // nothing but spaces keeps one.
            while (part.size() > 1 && part.endsWith(QLatin1Char(' ')))
                part.chop(1);
            lines.append(part);
        }
        layout.endLayout();
    }
    return lines;
}

namespace {

// "768 × 480" is not broken across lines.
QString KeepSizesTogether(QString text)
{
    // With no-break spaces around the sign, the wrapping finds no word boundary inside the size. A
    // size written without spaces is left as it is.
    return text.replace(QStringLiteral(" \u00d7 "), QStringLiteral("\u00a0\u00d7\u00a0"));
}

QScreen* ScreenOf(QWidget* owner)
{
    // The result can still be null when there is no screen at all; CentreOnScreen then does
    // nothing and the text width falls back to 640.
    QScreen* screen = owner ? owner->screen() : nullptr;
    return screen ? screen : QGuiApplication::primaryScreen();
}

void CentreOnScreen(QWidget& window, QScreen* screen)
{
    if (!screen)
        return;
    // The window has not been shown yet, so its size must be settled first or the centre would be
    // worked out from a stale frame.
    window.adjustSize();
    QRect frame = window.frameGeometry();
    frame.moveCenter(screen->geometry().center());
    window.move(frame.topLeft());
}

}  // namespace

namespace {

// The message window's dialog, label and buttons; the caller adds more and runs it.
struct MessageDialog {
    // The label and the buttons are children of the dialog, which deletes them; the pointers are
    // valid only as long as this struct.
    QDialog dialog;
    QLabel* label;
    QDialogButtonBox* buttons;
    QScreen* screen;
    MessageDialog(QWidget* owner, const std::string& text);
};

}  // namespace

void ShowMessageWindow(QWidget* owner, const std::string& text)
{
    MessageDialog message(owner, text);
    CentreOnScreen(message.dialog, message.screen);
    message.dialog.exec();  // Esc rejects, which closes it like OK
}

void ShowReportWindow(QWidget* owner, const std::string& text, const std::string& csv)
{
    MessageDialog message(owner, text);
    message.label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    if (!csv.empty()) {
        // A button with the action role does not accept the dialog, so the report stays open after
        // saving.
        QPushButton* save = message.buttons->addButton(QStringLiteral("Save as &CSV..."), QDialogButtonBox::ActionRole);
        save->setObjectName(QStringLiteral("SaveAsCsv"));
        // Both captures are references, which holds because exec() below returns before message or
        // csv goes out of scope.
        QObject::connect(save, &QPushButton::clicked, &message.dialog, [&message, &csv] {
            const QString file = QFileDialog::getSaveFileName(&message.dialog, QStringLiteral("Save as CSV"),
                                                              QDir::current().filePath(QStringLiteral("report.csv")),
                                                              QStringLiteral("CSV (*.csv);;All Files (*)"));
            if (file.isEmpty())
                return;
            // An exception must not travel through Qt's event loop. It is shown over the report,
            // which stays open for another try.
            try {
                WriteReportFile(csv, QDir::toNativeSeparators(file).toStdString());
            } catch (const std::exception& error) {
                ShowErrorBox(&message.dialog, ErrorReportText(ErrorText(error)));
            }
        });
    }
    CentreOnScreen(message.dialog, message.screen);
    message.dialog.exec();
}

MessageDialog::MessageDialog(QWidget* owner, const std::string& text) : dialog(owner)
{
    dialog.setObjectName(QStringLiteral("MessageWindow"));
    dialog.setWindowTitle(QString::fromStdString(ApplicationTitle()));
    label = new QLabel(&dialog);
    label->setObjectName(QStringLiteral("MessageText"));
    // Plain text shows characters such as < as they are instead of reading them as markup.
    label->setTextFormat(Qt::PlainText);
    screen = ScreenOf(owner);
    const int maxWidth = screen ? screen->geometry().width() / 2 : 640;
    // The lines are measured with the label's own font, so they fit when it draws them. On a
    // screen 1920 wide the limit is 960 pixels.
    label->setText(WrapMessageLines(KeepSizesTogether(QString::fromStdString(text)), label->font(), maxWidth)
                       .join(QLatin1Char('\n')));
    buttons = new QDialogButtonBox(QDialogButtonBox::Ok, &dialog);
    buttons->setCenterButtons(true);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    auto* layout = new QVBoxLayout(&dialog);
    // The dialog takes exactly the size its contents need and cannot be resized, which suits lines
    // that are already broken.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    layout->addWidget(label);
    layout->addWidget(buttons);
}

bool AskQuestion(QWidget* owner, const std::string& question)
{
    QMessageBox box(
        QMessageBox::Question, QString::fromStdString(ApplicationTitle()),
        KeepSizesTogether(QString::fromStdString(question).replace(QStringLiteral("\r\n"), QStringLiteral("\n"))),
        QMessageBox::Yes | QMessageBox::No, owner);
    box.setObjectName(QStringLiteral("Question"));
    box.setTextFormat(Qt::PlainText);
    box.setDefaultButton(QMessageBox::No);
    box.setEscapeButton(QMessageBox::No);
    CentreOnScreen(box, ScreenOf(owner));
    return box.exec() == QMessageBox::Yes;
}

SaveChoice AskNewTiles(QWidget* owner, const std::string& question)
{
    QMessageBox box(QMessageBox::Question, QString::fromStdString(ApplicationTitle()),
                    KeepSizesTogether(QString::fromStdString(question)), QMessageBox::NoButton, owner);
    box.setObjectName(QStringLiteral("NewTilesQuestion"));
    box.setTextFormat(Qt::PlainText);
    QPushButton* newTiles = box.addButton(QStringLiteral("New Tiles"), QMessageBox::AcceptRole);
    QPushButton* changeShared = box.addButton(QStringLiteral("Change Shared Tiles"), QMessageBox::DestructiveRole);
    QPushButton* cancel = box.addButton(QStringLiteral("Cancel"), QMessageBox::RejectRole);
    box.setDefaultButton(newTiles);
    box.setEscapeButton(cancel);
    CentreOnScreen(box, ScreenOf(owner));
    box.exec();
    // With buttons of its own, the box is judged by the button clicked, not by exec()'s result.
    // Whatever is neither of the first two counts as Cancel.
    if (box.clickedButton() == newTiles)
        return SaveChoice::NewTiles;
    return box.clickedButton() == changeShared ? SaveChoice::ChangeSharedTiles : SaveChoice::Cancel;
}

void ShowErrorBox(QWidget* owner, const std::string& text)
{
    QMessageBox box(QMessageBox::Critical, QString::fromStdString(ApplicationTitle()), QString::fromStdString(text),
                    QMessageBox::Ok, owner);
    // Error texts may hold file names or other characters that Qt would otherwise take for rich
    // text.
    box.setTextFormat(Qt::PlainText);
    box.exec();
}

}  // namespace tesselvar

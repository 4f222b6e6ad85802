/*
 * Puts up the modal dialogs that ask for a file name, a line from a list or a yes or no, and turns
 * the answers into standard strings, ints and optionals. Opening and saving share one file dialog,
 * told apart by a flag, while messages, reports and questions are handed on to the message window
 * functions. A cancelled file or list dialog gives nullopt. The program's title is kept here too,
 * in one string behind a getter and a setter.
 */
#include "platform/Errors.h"
#include "ui/MessageWindow.h"
#include "ui/UiServices.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>

namespace tesselvar {

namespace {

// The last file name decides the start folder, the name filled in and, when saving, the format
// offered. Saving after "maps/a.PNG" starts in maps with a.PNG filled in, the PNG filter chosen
// and "png" as the suffix.
std::optional<std::string> RunFileDialog(QWidget* owner, const std::string& lastFileName, bool save)
{
    QFileDialog dialog(owner);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    // AnyFile also accepts a name that does not exist, when opening as well, so the result is a
    // name and no proof of a file.
    dialog.setFileMode(QFileDialog::AnyFile);
    // Both picture formats; a name typed without an extension takes the chosen filter's.
    const QString pictures = QStringLiteral("Pictures (*.bmp *.png)");
    const QString bmp = QStringLiteral("Bitmap Image (*.bmp)");
    const QString png = QStringLiteral("PNG Image (*.png)");
    const QString all = QStringLiteral("All Files (*)");
    dialog.setNameFilters(save ? QStringList{bmp, png, all} : QStringList{pictures, bmp, png, all});
    const bool lastWasPng = QString::fromStdString(lastFileName).endsWith(QStringLiteral(".png"), Qt::CaseInsensitive);
    dialog.selectNameFilter(save ? (lastWasPng ? png : bmp) : pictures);
    dialog.setDefaultSuffix(save && lastWasPng ? QStringLiteral("png") : QStringLiteral("bmp"));
    // The signal reports later changes of the filter, so the suffix for the first one is set by
    // hand above. "All Files" and "Pictures" give bmp.
    QObject::connect(&dialog, &QFileDialog::filterSelected, &dialog, [&dialog, png](const QString& filter) {
        dialog.setDefaultSuffix(filter == png ? QStringLiteral("png") : QStringLiteral("bmp"));
    });
    // The dialog returns the name of an existing file without asking about it.
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    const QString last = QString::fromStdString(lastFileName);
    const QFileInfo lastInfo(last);
    // absolutePath takes a relative name from the current directory.
    dialog.setDirectory(last.isEmpty() ? QDir::currentPath() : lastInfo.absolutePath());
    if (!last.isEmpty())
        dialog.selectFile(lastInfo.fileName());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList files = dialog.selectedFiles();
    if (files.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(files.first()).toStdString();
}

}  // namespace

std::optional<std::string> QtUiServices::OpenFileName(QWidget* owner, const std::string& lastFileName)
{
    return RunFileDialog(owner, lastFileName, false);
}

std::optional<std::string> QtUiServices::SaveFileName(QWidget* owner, const std::string& lastFileName)
{
    return RunFileDialog(owner, lastFileName, true);
}

void QtUiServices::ShowMessage(QWidget* owner, const std::string& text) { ShowMessageWindow(owner, text); }

void QtUiServices::ShowErrorReport(QWidget* owner, const std::string& message)
{
    ShowErrorBox(owner, ErrorReportText(message));
}

void QtUiServices::ShowSaveReport(QWidget* owner, const std::string& text, const std::string& csv)
{
    ShowReportWindow(owner, text, csv);
}

bool QtUiServices::Ask(QWidget* owner, const std::string& question) { return AskQuestion(owner, question); }

SaveChoice QtUiServices::AskSaveChoice(QWidget* owner, const std::string& question)
{
    return AskNewTiles(owner, question);
}

std::optional<int> QtUiServices::Choose(QWidget* owner, const std::string& title, const std::string& label,
                                        const std::vector<std::string>& lines)
{
    QStringList items;
    for (const std::string& line : lines)
        items << QString::fromStdString(line);
    QInputDialog dialog(owner);
    dialog.setObjectName(QStringLiteral("ChooseDialog"));
    dialog.setWindowTitle(QString::fromStdString(title));
    dialog.setLabelText(QString::fromStdString(label));
    dialog.setComboBoxItems(items);
    dialog.setComboBoxEditable(false);
    dialog.setOption(QInputDialog::UseListViewForComboBoxItems, true);
    if (!items.isEmpty())
        dialog.setTextValue(items.first());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // The dialog returns the chosen text, not its place, so the index is looked up. Equal lines
    // all give the index of the first one, and a text that is not in the list gives nullopt.
    const int chosen = static_cast<int>(items.indexOf(dialog.textValue()));
    return chosen >= 0 ? std::optional<int>(chosen) : std::nullopt;
}

namespace {
std::string applicationTitle;
}  // namespace

// Kept here, not as Qt's application display name: on X11 and Windows Qt appends
// that name to every window title it sets, and each window's caption is its own.
std::string ApplicationTitle() { return applicationTitle; }

void SetApplicationTitle(const std::string& title) { applicationTitle = title; }

}  // namespace tesselvar

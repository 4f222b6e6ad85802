#include "ui/UiServices.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>

namespace tesselvar {

namespace {

// The given folder when it names an existing one (a relative name taken from the
// current directory), else the current directory.
QString StartFolder(const std::string& folder)
{
    const QString text = QString::fromStdString(folder);
    if (!text.isEmpty()) {
        const QFileInfo info(QDir::current(), text);
        if (info.isDir())
            return QDir::cleanPath(info.absoluteFilePath());
    }
    return QDir::currentPath();
}

// The full path without a trailing separator, except at a root.
std::string Answer(const QString& folder)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QFileInfo(folder).absoluteFilePath())).toStdString();
}

}  // namespace

// Only existing folders can be picked, none created or typed. Each folder the dialog
// opens becomes the current directory and stays so, confirmed or not.
std::optional<std::string> QtUiServices::SelectDirectory(QWidget* owner, const std::string& startFolder)
{
    QFileDialog dialog(owner, QStringLiteral("Select Directory"));
    dialog.setObjectName(QStringLiteral("SelectDirectory"));
    dialog.setOption(QFileDialog::DontUseNativeDialog, true);
    dialog.setOption(QFileDialog::ReadOnly, true);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setWindowModality(Qt::ApplicationModal);
    for (const char* name : {"fileNameEdit", "fileNameLabel"})
        if (QWidget* part = dialog.findChild<QWidget*>(QString::fromLatin1(name)))
            part->hide();
    // Every way of moving to a folder (list, look-in box, sidebar, back, parent) sets the model's root.
    const auto follow = [](const QString& folder) { QDir::setCurrent(folder); };
    QObject::connect(&dialog, &QFileDialog::directoryEntered, &dialog, follow);
    if (auto* model = dialog.findChild<QFileSystemModel*>())
        QObject::connect(model, &QFileSystemModel::rootPathChanged, &dialog, follow);
    const QString start = StartFolder(startFolder);
    QDir::setCurrent(start);
    dialog.setDirectory(start);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    const QStringList chosen = dialog.selectedFiles();
    if (chosen.isEmpty())
        return std::nullopt;
    const std::string folder = Answer(chosen.first());
    QDir::setCurrent(QString::fromStdString(folder));
    return folder;
}

}  // namespace tesselvar

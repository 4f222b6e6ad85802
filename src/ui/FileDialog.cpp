/*
 * Asks the UI services for a file name in an open or save dialog and works out the name such a
 * dialog starts on.
 */
#include "ui/FileDialog.h"

#include "ui/UiServices.h"

#include <QDir>
#include <QFileInfo>

namespace tesselvar {

bool TFileDialog::Execute()
{
    const auto chosen =
        kind_ == Kind::Open ? services_->OpenFileName(owner_, FileName) : services_->SaveFileName(owner_, FileName);
    if (!chosen)
        return false;
    FileName = *chosen;
    QDir::setCurrent(QFileInfo(QString::fromStdString(FileName)).absolutePath());
    return true;
}

std::string StartName(const std::string& lastFile, const std::string& folder)
{
    if (!lastFile.empty())
        return lastFile;
    if (folder.empty())
        return {};
    const QString native = QDir::toNativeSeparators(QString::fromStdString(folder));
    // A folder without a trailing separator gets one, which marks it as a folder with no file
    // name.
    return (native.endsWith(QDir::separator()) ? native : native + QDir::separator()).toStdString();
}

}  // namespace tesselvar

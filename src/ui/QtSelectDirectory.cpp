#include "ui/UiServices.h"

#include <QDir>
#include <QFileDialog>

namespace tesselvar {

// A plain folder dialog until the settings dialog brings its own.
std::optional<std::string> QtUiServices::SelectDirectory(QWidget* owner, const std::string& startFolder)
{
    const QString folder = QFileDialog::getExistingDirectory(owner, QStringLiteral("Select Directory"),
                                                             QString::fromStdString(startFolder));
    if (folder.isEmpty())
        return std::nullopt;
    return QDir::toNativeSeparators(folder).toStdString();
}

}  // namespace tesselvar

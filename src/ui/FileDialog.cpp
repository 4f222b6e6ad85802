#include "ui/FileDialog.h"

#include "ui/UiServices.h"

#include <QDir>
#include <QFileInfo>

namespace tesselvar {

bool TFileDialog::Execute()
{
    const auto chosen = kind_ == Kind::Open ? services_->OpenFileName(owner_, FileName)
                                            : services_->SaveFileName(owner_, FileName);
    if (!chosen)
        return false;
    FileName = *chosen;
    QDir::setCurrent(QFileInfo(QString::fromStdString(FileName)).absolutePath());
    return true;
}

}  // namespace tesselvar

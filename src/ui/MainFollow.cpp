// Following the paint program: when the shown map's file changes on disk, the window reads
// it again by itself, keeping the zoom and the scroll position, and works out the marks
// again. A file that does not read (caught half-written) is read again shortly after; one
// that still does not read leaves the last good picture shown, with a message.
#include "conversion/PictureTransfer.h"
#include "ui/Main.h"
#include "ui/MapFileWatch.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>

namespace tesselvar {

const std::string& TMainForm::FollowedFile() const
{
    static const std::string none;
    return mapWatch_ ? mapWatch_->Followed() : none;
}

void TMainForm::FollowMapFile(const std::string& fileName)
{
    if (!mapWatch_)
        mapWatch_ = new MapFileWatch([this](const std::string& file) { ReloadMap(file); }, this);
    mapWatch_->Follow(fileName);
}

void TMainForm::ReloadMap(const std::string& fileName)
{
    // Another command works (or a dialog of one is open): read once it is over.
    if (working_) {
        mapWatch_->Failed();
        return;
    }
    const QString name = QString::fromStdString(FileNameOnly(fileName));
    Picture picture;
    try {
        Work work(*this);
        picture = LoadPictureInBands(fileName, *ProgressBar);
    } catch (const Cancelled&) {
        ReportCancelled();
        return;
    } catch (const std::exception& error) {
        ProgressBar->SetPosition(0);
        if (!mapWatch_->Failed())
            statusBar()->showMessage(QStringLiteral("%1 does not read now (%2); the last good picture stays.")
                                         .arg(name, QString::fromStdString(ErrorText(error)).replace('\n', " - ")));
        return;
    }
    const int left = ScrollBox->horizontalScrollBar()->value();
    const int top = ScrollBox->verticalScrollBar()->value();
    MapImage->SetPicture(std::move(picture));
    ReleaseMapBitmap();
    SetZoom(ZoomIndex);
    ScrollBox->horizontalScrollBar()->setValue(left);
    ScrollBox->verticalScrollBar()->setValue(top);
    statusBar()->showMessage(QStringLiteral("Reloaded ") + name);
    RefreshMarks();
}

}  // namespace tesselvar

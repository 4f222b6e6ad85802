/*
 * Turns bursts of file events into one delayed read of the followed file. Each change restarts a
 * single-shot timer with the wait the schedule gives, and its timeout calls the read callback. The
 * callback may report a failure through Failed(), which starts the timer again or leaves the error
 * to the caller.
 */
#include "ui/MapFileWatch.h"

#include <QFileInfo>

namespace tesselvar {

MapFileWatch::MapFileWatch(std::function<void(const std::string&)> read, QObject* parent)
    : QObject(parent), read_(std::move(read))
{
    timer_.setSingleShot(true);
    connect(&timer_, &QTimer::timeout, this, &MapFileWatch::Read);
    connect(&watcher_, &QFileSystemWatcher::fileChanged, this, [this] { Seen(); });
    // A file replaced through a rename shows as a change of its folder.
    connect(&watcher_, &QFileSystemWatcher::directoryChanged, this, [this] {
        if (!watcher_.files().contains(QString::fromStdString(file_)) &&
            QFileInfo::exists(QString::fromStdString(file_)))
            Seen();
    });
}

void MapFileWatch::Follow(const std::string& fileName)
{
    // A read still pending for the previous file must not fire for the new one.
    timer_.stop();
    if (!watcher_.files().isEmpty())
        watcher_.removePaths(watcher_.files());
    if (!watcher_.directories().isEmpty())
        watcher_.removePaths(watcher_.directories());
    file_ = fileName;
    if (file_.empty())
        return;
    const QFileInfo info(QString::fromStdString(file_));
    watcher_.addPath(info.absolutePath());
    Rearm();
}

void MapFileWatch::Rearm()
{
    // QFileSystemWatcher drops a file that was removed or renamed, so the path is added again.
    const QString path = QString::fromStdString(file_);
    if (!watcher_.files().contains(path) && QFileInfo::exists(path))
        watcher_.addPath(path);
}

void MapFileWatch::Seen()
{
    Rearm();
    timer_.start(schedule_.Changed());
}

void MapFileWatch::Read()
{
    Rearm();
    if (!file_.empty())
        read_(file_);
}

bool MapFileWatch::Failed()
{
    const std::optional<int> wait = schedule_.Failed();
    if (wait)
        timer_.start(*wait);
    return wait.has_value();
}

}  // namespace tesselvar

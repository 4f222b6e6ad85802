// Follows the shown map's file on disk: whether the paint program writes it in place
// or replaces it through a rename (which loses a plain watch on the file), a change
// asks the window to read it again once the file has been quiet (ReloadSchedule).
#pragma once

#include "conversion/ReloadSchedule.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QTimer>

#include <functional>
#include <string>

namespace tesselvar {

class MapFileWatch : public QObject {
    Q_OBJECT
public:
    // read: reads the file again; when it fails, it calls Failed(), which decides what comes next.
    explicit MapFileWatch(std::function<void(const std::string&)> read, QObject* parent = nullptr);

    // Follows fileName from now on; empty: follows nothing.
    void Follow(const std::string& fileName);
    const std::string& Followed() const { return file_; }
    // After a failed read: true when it will be read again shortly, false when the error is to be told.
    bool Failed();

private:
    void Seen();
    void Rearm();
    void Read();

    std::function<void(const std::string&)> read_;
    QFileSystemWatcher watcher_;
    QTimer timer_;
    ReloadSchedule schedule_;
    std::string file_;
};

}  // namespace tesselvar

// The wait cursor for the whole program while a command works; the arrow again on every way out.
#pragma once

#include <QApplication>
#include <QCursor>

namespace tesselvar {

class BusyCursor {
public:
    BusyCursor() { QApplication::setOverrideCursor(QCursor(Qt::WaitCursor)); }
    ~BusyCursor() { QApplication::restoreOverrideCursor(); }
    BusyCursor(const BusyCursor&) = delete;
    BusyCursor& operator=(const BusyCursor&) = delete;
};

}  // namespace tesselvar

/*
 * Keeps a window's place between runs: an event filter writes the geometry when the window hides,
 * and RestoreWindowPlace reads it back under the same key.
 */
#include "ui/UserPreferences.h"

#include <QEvent>
#include <QSettings>
#include <QWidget>

namespace tesselvar {

namespace {

QString GeometryKey(const QString& key) { return key + QStringLiteral("/geometry"); }

// Saves its window's size and place whenever the window is hidden.
class PlaceKeeper final : public QObject {
public:
    // The window is the parent, so the keeper is destroyed with it.
    PlaceKeeper(QWidget* window, QString key) : QObject(window), window_(window), key_(std::move(key))
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        // Hiding a minimized window keeps the place saved before.
        if (watched == window_ && event->type() == QEvent::Hide && !window_->isMinimized())
            OpenUserPreferences()->setValue(GeometryKey(key_), window_->saveGeometry());
        // False lets the window handle the event as usual.
        return false;
    }

private:
    QWidget* window_;
    QString key_;
};

}  // namespace

std::unique_ptr<QSettings> OpenUserPreferences()
{
    return std::make_unique<QSettings>(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("tesselvar"),
                                       QStringLiteral("window"));
}

void SaveWindowPlaceOnHide(QWidget* window, const QString& key) { new PlaceKeeper(window, key); }

bool RestoreWindowPlace(QWidget* window, const QString& key)
{
    const QByteArray saved = OpenUserPreferences()->value(GeometryKey(key)).toByteArray();
    // Saved bytes that restoreGeometry rejects also give false.
    return !saved.isEmpty() && window->restoreGeometry(saved);
}

}  // namespace tesselvar

// What the window remembers for the user between runs (recent files, the dialogs' last
// folders, where the windows stood): Qt's QSettings in the file tesselvar/window.ini of the
// user's configuration folder, never in the game settings file.
#pragma once

#include <QString>

#include <memory>

class QSettings;
class QWidget;

namespace tesselvar {

std::unique_ptr<QSettings> OpenUserPreferences();

// Saves the window's size and place under key each time the window is hidden (closed).
void SaveWindowPlaceOnHide(QWidget* window, const QString& key);
// Puts the window at the size and place saved under key; false when none was saved.
bool RestoreWindowPlace(QWidget* window, const QString& key);

}  // namespace tesselvar

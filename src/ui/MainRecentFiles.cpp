// File > Recent Files and the dialogs' last folders, kept in the user's preferences.
#include "ui/Main.h"

#include "platform/Files.h"
#include "profiles/GameTable.h"
#include "ui/RecentFiles.h"
#include "ui/UserPreferences.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <QSettings>

namespace tesselvar {

namespace {

// Map and tileset dialogs remember their folders apart. NoteRecentFile writes under these keys and
// LastDialogFolder reads them, so both must use this function.
QString FolderKey(bool tilesetDialogs)
{
    return tilesetDialogs ? QStringLiteral("Dialogs/tilesetFolder") : QStringLiteral("Dialogs/mapFolder");
}

QString MenuText(const QString& text)
{
    QString escaped = text;
    return escaped.replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// "&1 tiles.bmp - Demo Island tileset - /home/me/games/island"
QString EntryText(std::size_t place, const RecentFile& recent)
{
    const QFileInfo file(QString::fromStdString(recent.File));
    const QString use = recent.Tileset ? QStringLiteral("tileset") : QStringLiteral("map");
    const QString game = recent.Game.empty() ? use : MenuText(QString::fromStdString(recent.Game)) + ' ' + use;
    // The three texts are filled in by one call on purpose: chained calls would search the text
    // already put in, and a file name containing "%3" would be taken for a placeholder.
    return QStringLiteral("&%1 %2 - %3 - %4")
        .arg(place)
        .arg(MenuText(file.fileName()), game, MenuText(QDir::toNativeSeparators(file.absolutePath())));
}

}  // namespace

// Fills the menu anew from the stored list. An entry carries only its index, and RecentFileClick
// looks that up in the list as stored then, so each change of the list must be followed by this
// call or entries would open the wrong file.
void TMainForm::BuildRecentFiles()
{
    RecentFiles1->clear();
    const std::vector<RecentFile> files = LoadRecentFiles();
    for (std::size_t i = 0; i < files.size(); ++i) {
        QAction* entry = RecentFiles1->addAction(EntryText(i + 1, files[i]));
        entry->setData(static_cast<int>(i));
        const int index = static_cast<int>(i);
        connect(entry, &QAction::triggered, this,
                [this, index] { RunGuarded([this, index] { RecentFileClick(index); }); });
    }
    // Greyed while empty: the keyboard passes over it.
    RecentFiles1->setEnabled(!files.empty());
}

// Stores the game's name with the file, empty if none is chosen, so that RecentFileClick can
// select that game again before opening.
void TMainForm::NoteRecentFile(const std::string& fileName, bool asTileset)
{
    const QFileInfo file(QString::fromStdString(fileName));
    const TGameInfo* game = CurrentProfile();
    SaveRecentFiles(WithRecentFile(
        LoadRecentFiles(), {file.absoluteFilePath().toStdString(), game ? game->Name : std::string(), asTileset}));
    OpenUserPreferences()->setValue(FolderKey(asTileset), file.absolutePath());
    BuildRecentFiles();
}

std::string TMainForm::LastDialogFolder(bool tilesetDialogs) const
{
    const QString folder = OpenUserPreferences()->value(FolderKey(tilesetDialogs)).toString();
    // A remembered folder that has since been removed counts as none.
    if (folder.isEmpty() || !QFileInfo(folder).isDir())
        return {};
    QString native = QDir::toNativeSeparators(folder);
    // "/home/me/maps" gets a separator at its end; a root such as "/" already has one and is not
    // given a second.
    if (!native.endsWith(QDir::separator()))
        native += QDir::separator();
    return native.toStdString();
}

void TMainForm::RecentFileClick(int index)
{
    std::vector<RecentFile> files = LoadRecentFiles();
    // The stored list may have become shorter since the menu was built.
    if (index < 0 || static_cast<std::size_t>(index) >= files.size())
        return;
    // This must be a copy: after the erase below, a reference would name the following entry, or
    // none, when the message is put together.
    const RecentFile recent = files[static_cast<std::size_t>(index)];
    if (!FileExists(recent.File)) {
        files.erase(files.begin() + index);
        SaveRecentFiles(files);
        BuildRecentFiles();
        Services().ShowMessage(this, recent.File + " is no longer there; it is taken off Recent Files.");
        return;
    }
    // The game is selected before the file is opened, since opening works with the current one. An
    // entry without a game opens under whichever is chosen now. If the game is unknown, the entry
    // stays in the list.
    if (!recent.Game.empty() && !SelectGame(recent.Game)) {
        Services().ShowMessage(this, "No game named \"" + recent.Game + "\" in " + SettingsFileName() + " to open " +
                                         recent.File + " with.");
        return;
    }
    if (recent.Tileset)
        OpenTileset(recent.File);
    else
        OpenMap(recent.File);
}

}  // namespace tesselvar

// Pictures opened by name: the command line's file and game, and files dropped on the window.
#include "ui/Main.h"

#include "conversion/PictureFit.h"
#include "platform/AsciiCase.h"
#include "profiles/GameTable.h"

#include <QAction>
#include <QActionGroup>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QMimeData>
#include <QUrl>

namespace tesselvar {

namespace {

// What a drop opens, for the message that refuses another drop.
std::string AcceptedDrops(const TGameInfo* game)
{
    const std::string what = "Drop one BMP or PNG picture to open it: ";
    if (!game)
        return what + "it is shown as a map.";
    return what + "one of " + game->Name + "'s tileset size (" + SizeText(TilesetSizeOf(*game)) +
           ") opens as its tileset, any other as a map.";
}

}  // namespace

// The file is looked at against the current game, so the same picture can open as a tileset under
// one game and as a map under another. Choose the game before calling this.
void TMainForm::OpenFile(const std::string& fileName)
{
    // A relative name is resolved against the working directory now, so that a later change of
    // directory cannot alter which file is meant.
    const std::string file = QFileInfo(QString::fromStdString(fileName)).absoluteFilePath().toStdString();
    if (OpensAsTileset(CurrentProfile(), LookAtFile(file)))
        OpenTileset(file);
    else
        OpenMap(file);
}

bool TMainForm::SelectGame(const std::string& name)
{
    std::int32_t found = -1;
    // An exact match is looked for through the whole table before case is ignored. With "ISLAND"
    // at 0 and "island" at 1, the name "island" finds 1; a single pass ignoring case would stop at
    // 0.
    for (std::int32_t i = 0; i < GameCount && found < 0; ++i)
        if (GameTable[i].Name == name)
            found = i;
    for (std::int32_t i = 0; i < GameCount && found < 0; ++i)
        if (AsciiEqualNoCase(GameTable[i].Name, name))
            found = i;
    if (found < 0)
        return false;
    // Each entry's tag is compared with the table index, and the match goes through GameClick as
    // if it were picked in the menu.
    for (QAction* entry : gameGroup_->actions())
        if (Tag(entry) == found)
            GameClick(entry);
    return true;
}

void TMainForm::StartWith(const std::string& gameName, const std::string& fileName)
{
    // The game comes first because OpenFile judges the file by it. With an unknown game the file
    // is not opened at all. Either name may be empty.
    if (!gameName.empty() && !SelectGame(gameName)) {
        Services().ShowMessage(this, "No game named \"" + gameName + "\" in " + SettingsFileName());
        return;
    }
    if (!fileName.empty())
        OpenFile(fileName);
}

void TMainForm::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers no drop unless the drag was accepted here. Only the presence of URLs is tested;
    // DropPaths judges them, where a message can say what is wrong.
    if (event->mimeData()->hasUrls() && !Working())
        event->acceptProposedAction();
}

void TMainForm::dropEvent(QDropEvent* event)
{
    std::vector<std::string> paths;
    bool allLocal = true;
    for (const QUrl& url : event->mimeData()->urls()) {
        // One URL that is not a local file spoils the whole drop, even beside local ones.
        allLocal = allLocal && url.isLocalFile();
        if (url.isLocalFile())
            paths.push_back(url.toLocalFile().toStdString());
    }
    event->acceptProposedAction();
    // The lambda holds references to locals, so it has to run before this method returns.
    RunGuarded([&] { DropPaths(paths, allLocal); });
}

// Exactly one local file gets opened. The tests run from the whole drop down to the single path,
// so two local files and a web address get the first message, not the one about the count. An
// empty list does nothing.
void TMainForm::DropPaths(const std::vector<std::string>& paths, bool allLocal)
{
    const TGameInfo* game = CurrentProfile();
    if (!allLocal) {
        Services().ShowMessage(this, "Only files on this computer can be opened. " + AcceptedDrops(game));
    } else if (paths.size() > 1) {
        Services().ShowMessage(this, std::to_string(paths.size()) + " files were dropped. " + AcceptedDrops(game));
    } else if (paths.size() == 1 && QFileInfo(QString::fromStdString(paths[0])).isDir()) {
        Services().ShowMessage(this, paths[0] + " is a folder. " + AcceptedDrops(game));
    } else if (paths.size() == 1) {
        OpenFile(paths[0]);
    }
}

}  // namespace tesselvar

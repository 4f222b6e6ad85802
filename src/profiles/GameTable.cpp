#include "profiles/GameTable.h"

#include "platform/Errors.h"
#include "platform/ProgramPath.h"
#include "profiles/Profiles.h"

#include <exception>
#include <vector>

namespace tesselvar {

TGameInfo* GameTable = nullptr;
GameTableHandleType GameTableHandle = nullptr;
std::int32_t GameCount = 0;
std::int32_t CurrentGame = 0;

namespace {

// The block GameTable points into. The vector owns it; the globals only name it.
std::vector<TGameInfo> storage;

// Each profile's Path as the file held it: a folder that differs at exit was changed in the
// session, or was the demo folder marker, which the full folder then replaces in the file.
std::vector<std::string> loadedPaths;

}  // namespace

std::string IniFileName() { return SettingsFileNameFor(ExecutablePath()); }

void LoadSettings() { LoadSettings(IniFileName()); }

void LoadSettings(const std::string& iniFileName)
{
    std::vector<TGameInfo> games;
    std::vector<std::string> pathsInFile;
    std::exception_ptr readError;
    try {
        games = LoadProfiles(iniFileName, &pathsInFile);
    } catch (const Error&) {
        readError = std::current_exception();  // raised once the table is set up, empty
    }
    if (GameTableHandle)
        FreeGameTable(GameTableHandle);  // a second load replaces the table
    GameCount = static_cast<std::int32_t>(games.size());
    AllocGameTable(GameCount);
    loadedPaths.clear();
    for (std::int32_t i = 0; i < GameCount; ++i) {
        loadedPaths.push_back(pathsInFile[static_cast<std::size_t>(i)]);
        GameTable[i] = std::move(games[static_cast<std::size_t>(i)]);
    }
    if (readError)
        std::rethrow_exception(readError);
}

void SaveSettings() { SaveSettings(IniFileName()); }

void SaveSettings(const std::string& iniFileName)
{
    if (GameCount > 0 && loadedPaths.size() == static_cast<std::size_t>(GameCount))
        SaveProfiles(iniFileName, GameTable, loadedPaths.data(), GameCount);
}

void AllocGameTable(std::int32_t count)
{
    const std::size_t size = static_cast<std::size_t>(count > 0 ? count : 0);
    storage = WithOutOfMemoryError([size] {
        std::vector<TGameInfo> block(size);
        block.reserve(size > 0 ? size : 1);  // an empty table is still a table: its handle is not null
        return block;
    });
    GameTableHandle = storage.data();
    GameTable = GameTableHandle;
}

void FreeGameTable(GameTableHandleType handle)
{
    if (handle == GameTableHandle) {
        std::vector<TGameInfo>().swap(storage);
        GameTableHandle = nullptr;
        GameTable = nullptr;
        GameCount = 0;
        loadedPaths.clear();
    }
}

const TGameInfo* CurrentProfile()
{
    if (!GameTable || CurrentGame < 0 || CurrentGame >= GameCount)
        return nullptr;
    return &GameTable[CurrentGame];
}

}  // namespace tesselvar

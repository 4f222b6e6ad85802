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

// The profiles as the file held them (Path before the demo folder marker was resolved): a
// value that differs at exit was changed in the session (or was the marker, which the full
// folder then replaces in the file).
std::vector<TGameInfo> loadedGames;
// For each row of the table, the loaded profile it came from; -1 for one added in the session.
std::vector<std::int32_t> origins;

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
    loadedGames = games;
    origins.clear();
    for (std::int32_t i = 0; i < GameCount; ++i) {
        loadedGames[static_cast<std::size_t>(i)].Path = pathsInFile[static_cast<std::size_t>(i)];
        origins.push_back(i);
        GameTable[i] = std::move(games[static_cast<std::size_t>(i)]);
    }
    if (readError)
        std::rethrow_exception(readError);
}

void SaveSettings() { SaveSettings(IniFileName()); }

void SaveSettings(const std::string& iniFileName)
{
    if (origins.size() != static_cast<std::size_t>(GameCount))
        return;  // no table loaded
    SaveSessionEdits(iniFileName, {GameTable, GameCount, origins.data(), loadedGames.data(),
                                   static_cast<std::int32_t>(loadedGames.size())});
}

void ReplaceGameTable(std::vector<TGameInfo> games, const std::vector<std::int32_t>& fromRows)
{
    std::vector<std::int32_t> newOrigins;
    for (std::size_t i = 0; i < games.size(); ++i) {
        const std::int32_t row = i < fromRows.size() ? fromRows[i] : -1;
        newOrigins.push_back(
            row >= 0 && static_cast<std::size_t>(row) < origins.size() ? origins[static_cast<std::size_t>(row)] : -1);
    }
    std::vector<TGameInfo> kept = std::move(loadedGames);
    const std::int32_t count = static_cast<std::int32_t>(games.size());
    AllocGameTable(count);
    GameCount = count;
    for (std::int32_t i = 0; i < count; ++i)
        GameTable[i] = std::move(games[static_cast<std::size_t>(i)]);
    loadedGames = std::move(kept);
    origins = std::move(newOrigins);
    if (CurrentGame >= GameCount)
        CurrentGame = GameCount > 0 ? GameCount - 1 : 0;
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
        loadedGames.clear();
        origins.clear();
    }
}

const TGameInfo* CurrentProfile()
{
    if (!GameTable || CurrentGame < 0 || CurrentGame >= GameCount)
        return nullptr;
    return &GameTable[CurrentGame];
}

}  // namespace tesselvar

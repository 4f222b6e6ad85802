#include "profiles/GameTable.h"

#include "platform/Errors.h"
#include "platform/ProgramPath.h"
#include "profiles/Profiles.h"

#include <new>

namespace tesselvar {

TGameInfo* GameTable = nullptr;
GameTableHandleType GameTableHandle = nullptr;
std::int32_t GameCount = 0;
std::int32_t CurrentGame = 0;

std::string IniFileName() { return SettingsFileNameFor(ExecutablePath()); }

void LoadSettings() { LoadSettings(IniFileName()); }

void LoadSettings(const std::string& iniFileName)
{
    std::vector<TGameInfo> games = LoadProfiles(iniFileName);
    if (GameTableHandle)
        FreeGameTable(GameTableHandle);  // a second load replaces the table
    GameCount = static_cast<std::int32_t>(games.size());
    AllocGameTable(GameCount);
    for (std::int32_t i = 0; i < GameCount; ++i)
        GameTable[i] = std::move(games[static_cast<std::size_t>(i)]);
}

void SaveSettings() { SaveSettings(IniFileName()); }

void SaveSettings(const std::string& iniFileName) { SaveProfiles(iniFileName, GameTable, GameCount); }

void AllocGameTable(std::int32_t count)
{
    try {
        GameTableHandle = new TGameInfo[static_cast<std::size_t>(count > 0 ? count : 0)];
    } catch (const std::bad_alloc&) {
        throw Error(Messages::OutOfMemory);
    }
    GameTable = GameTableHandle;
}

void FreeGameTable(GameTableHandleType handle)
{
    delete[] handle;
    if (handle == GameTableHandle) {
        GameTableHandle = nullptr;
        GameTable = nullptr;
        GameCount = 0;
    }
}

const TGameInfo* CurrentProfile()
{
    if (!GameTable || CurrentGame < 0 || CurrentGame >= GameCount)
        return nullptr;
    return &GameTable[CurrentGame];
}

}  // namespace tesselvar

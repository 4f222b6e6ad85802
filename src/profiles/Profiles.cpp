#include "profiles/Profiles.h"

#include "profiles/DemoFolder.h"
#include "profiles/SettingsValues.h"

#include <algorithm>

namespace tesselvar {

namespace {

std::string Cut(std::string text, std::size_t length)
{
    if (text.size() > length)
        text.resize(length);
    return text;
}

}  // namespace

std::vector<std::string> ListProfileNames(const IniFile& ini)
{
    std::vector<char> buffer(IniListingBufferSize);
    ini.ListKeys(GamesSection, buffer.data(), buffer.size());
    std::vector<std::string> names = SplitNameList(buffer.data(), buffer.size());
    for (std::string& name : names)
        name = Cut(std::move(name), MaxNameLength);
    return names;
}

TGameInfo ReadProfile(const IniFile& ini, const std::string& name)
{
    TGameInfo game;
    game.Name = name;
    game.Path = Cut(ini.ReadString(GamesSection, name), MaxPathLength);
    const auto integer = [&](const char* key, std::int32_t defaultValue) {
        return ReadSettingsInteger(ini.ReadString(name, key), defaultValue);
    };
    game.TileSize = integer("TileSize", 32);
    game.MapWidth = integer("MapWidth", 0);
    game.MapHeight = integer("MapHeight", 0);
    game.TilesWidth = integer("TilesWidth", 0);
    game.TilesHeight = integer("TilesHeight", 0);
    game.IndexTable = ReadSettingsBoolean(ini.ReadString(name, "IndexTable"), true);
    game.IndexSize = integer("IndexSize", 4);
    return game;
}

std::vector<TGameInfo> ReadProfiles(const IniFile& ini)
{
    std::vector<TGameInfo> games;
    for (const std::string& name : ListProfileNames(ini))
        games.push_back(ReadProfile(ini, name));
    return games;
}

std::vector<TGameInfo> LoadProfiles(const std::string& iniFileName)
{
    std::vector<TGameInfo> games = ReadProfiles(IniFile(iniFileName));
    for (TGameInfo& game : games)
        game.Path = ResolveDemoFolder(game.Path, iniFileName);
    return games;
}

const TGameInfo* FindProfile(const std::vector<TGameInfo>& games, std::string_view name)
{
    const auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; };
    for (const TGameInfo& game : games) {
        if (game.Name.size() == name.size() &&
            std::equal(name.begin(), name.end(), game.Name.begin(), [&](char a, char b) { return lower(a) == lower(b); }))
            return &game;
    }
    return nullptr;
}

void WriteProfile(IniFile& ini, const TGameInfo& game)
{
    ini.WriteString(GamesSection, game.Name, game.Path);
    ini.WriteString(game.Name, "TileSize", SettingsIntegerText(game.TileSize));
    ini.WriteString(game.Name, "MapWidth", SettingsIntegerText(game.MapWidth));
    ini.WriteString(game.Name, "MapHeight", SettingsIntegerText(game.MapHeight));
    ini.WriteString(game.Name, "TilesWidth", SettingsIntegerText(game.TilesWidth));
    ini.WriteString(game.Name, "TilesHeight", SettingsIntegerText(game.TilesHeight));
    ini.WriteString(game.Name, "IndexTable", SettingsBooleanText(game.IndexTable));
    ini.WriteString(game.Name, "IndexSize", SettingsIntegerText(game.IndexSize));
}

void SaveProfiles(const std::string& iniFileName, const TGameInfo* games, std::int32_t count)
{
    if (count <= 0)
        return;
    IniFile ini(iniFileName);
    for (std::int32_t i = 0; i < count; ++i)
        WriteProfile(ini, games[i]);
    ini.Save();
}

std::string SettingsFileNameFor(const std::string& programPath)
{
#ifdef _WIN32
    // Drops the last three characters, whatever they are (UTF-8 aware).
    std::size_t end = programPath.size();
    for (int dropped = 0; dropped < 3 && end > 0; ++dropped) {
        --end;
        while (end > 0 && (static_cast<unsigned char>(programPath[end]) & 0xC0) == 0x80)
            --end;
    }
    return programPath.substr(0, end) + "ini";
#else
    return programPath + ".ini";
#endif
}

}  // namespace tesselvar

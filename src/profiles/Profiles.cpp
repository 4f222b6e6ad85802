#include "profiles/Profiles.h"

#include "platform/AsciiCase.h"
#include "platform/Errors.h"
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

std::vector<TGameInfo> LoadProfiles(const std::string& iniFileName, std::vector<std::string>* pathsInFile)
{
    const IniFile ini(iniFileName);
    if (ini.ReadError() != 0)
        throw Error(UnreadableSettingsMessage(iniFileName, ini.ReadError()));
    std::vector<TGameInfo> games = ReadProfiles(ini);
    if (pathsInFile)
        pathsInFile->clear();
    for (TGameInfo& game : games) {
        if (pathsInFile)
            pathsInFile->push_back(game.Path);
        game.Path = ResolveDemoFolder(game.Path, iniFileName);
    }
    return games;
}

std::string UnreadableSettingsMessage(const std::string& iniFileName, int code)
{
    return InOutErrorMessage(code) + ": " + iniFileName;
}

const TGameInfo* FindProfile(const std::vector<TGameInfo>& games, std::string_view name)
{
    for (const TGameInfo& game : games) {
        if (AsciiEqualNoCase(game.Name, name))
            return &game;
    }
    return nullptr;
}

void SaveProfiles(const std::string& iniFileName, const TGameInfo* games, const std::string* loadedPaths,
                  std::int32_t count)
{
    if (count <= 0)
        return;
    IniFile ini(iniFileName);
    const std::vector<std::string> listed = ListProfileNames(ini);
    const auto isListed = [&listed](const std::string& name) {
        return std::any_of(listed.begin(), listed.end(), [&name](const std::string& other) {
            return AsciiEqualNoCase(name, other);
        });
    };
    for (std::int32_t i = 0; i < count; ++i) {
        const TGameInfo& game = games[i];
        const bool changed = game.Path != loadedPaths[i];
        if (changed)
            ini.WriteString(GamesSection, game.Name, game.Path);
        // A file that cannot be read now lists nothing: only the folders are written,
        // which then fails as a write.
        if (ini.ReadError() != 0 || (!changed && !isListed(game.Name)))
            continue;
        // Missing keys take the values the file gives them now: their defaults.
        const TGameInfo stored = ReadProfile(ini, game.Name);
        const auto fill = [&](const char* key, const std::string& text) {
            if (!ini.HasKey(game.Name, key))
                ini.WriteString(game.Name, key, text);
        };
        fill("TileSize", SettingsIntegerText(stored.TileSize));
        fill("MapWidth", SettingsIntegerText(stored.MapWidth));
        fill("MapHeight", SettingsIntegerText(stored.MapHeight));
        fill("TilesWidth", SettingsIntegerText(stored.TilesWidth));
        fill("TilesHeight", SettingsIntegerText(stored.TilesHeight));
        fill("IndexTable", SettingsBooleanText(stored.IndexTable));
        fill("IndexSize", SettingsIntegerText(stored.IndexSize));
    }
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

#include "profiles/Profiles.h"

#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "platform/Files.h"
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

void WriteProfile(IniFile& ini, const TGameInfo& game)
{
    ini.WriteString(GamesSection, game.Name, game.Path);
    WriteProfileKeys(ini, game, true);
}

void WriteProfileKeys(IniFile& ini, const TGameInfo& game, bool allKeys)
{
    if (AsciiEqualNoCase(game.Name, GamesSection))
        return;
    const auto put = [&](const char* key, const std::string& text) {
        if (allKeys || !ini.HasKey(game.Name, key))
            ini.WriteString(game.Name, key, text);
    };
    put("TileSize", SettingsIntegerText(game.TileSize));
    put("MapWidth", SettingsIntegerText(game.MapWidth));
    put("MapHeight", SettingsIntegerText(game.MapHeight));
    put("TilesWidth", SettingsIntegerText(game.TilesWidth));
    put("TilesHeight", SettingsIntegerText(game.TilesHeight));
    put("IndexTable", SettingsBooleanText(game.IndexTable));
    put("IndexSize", SettingsIntegerText(game.IndexSize));
}

namespace {

constexpr int MergeAttempts = 5;

// The session's changes merged into the file as it is now (see SaveProfiles).
void MergeSession(IniFile& ini, bool fileExists, const TGameInfo* games, const std::string* loadedPaths,
                  std::int32_t count)
{
    const auto changed = [&](std::int32_t i) { return games[i].Path != loadedPaths[i]; };
    if (!fileExists) {
        bool any = false;
        for (std::int32_t i = 0; i < count && !any; ++i)
            any = changed(i);
        if (any)
            for (std::int32_t i = 0; i < count; ++i)
                WriteProfile(ini, games[i]);
        return;
    }
    if (ini.ReadError() != 0) {
        // A file that cannot be read now lists nothing: only the folders are written,
        // which then fails as a write.
        for (std::int32_t i = 0; i < count; ++i)
            if (changed(i))
                ini.WriteString(GamesSection, games[i].Name, games[i].Path);
        return;
    }
    const std::vector<std::string> listed = ListProfileNames(ini);
    for (std::int32_t i = 0; i < count; ++i) {
        const TGameInfo& game = games[i];
        const bool stillListed = std::any_of(listed.begin(), listed.end(), [&game](const std::string& name) {
            return AsciiEqualNoCase(game.Name, name);
        });
        if (!stillListed)
            continue;  // removed meanwhile: the session's folder for it goes too
        if (changed(i))
            ini.WriteString(GamesSection, game.Name, game.Path);
        WriteProfileKeys(ini, game, false);
    }
}

}  // namespace

void SaveProfiles(const std::string& iniFileName, const TGameInfo* games, const std::string* loadedPaths,
                  std::int32_t count, const std::function<void()>& meanwhile)
{
    if (count <= 0)
        return;
    for (int attempt = 1;; ++attempt) {
        const FileStamp read = StampOf(iniFileName);
        IniFile ini(iniFileName);
        MergeSession(ini, read.exists, games, loadedPaths, count);
        // Another program's edit between the reading and the replacing is read and merged
        // again; the last attempt replaces the file whatever came.
        const bool last = attempt == MergeAttempts;
        const auto unchanged = [&] {
            if (meanwhile)
                meanwhile();
            return last || StampOf(iniFileName) == read;
        };
        if (ini.Save(unchanged))
            return;
    }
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

// The settings file and its profiles: read, written back, read again. A profile
// whose name and folder the INI syntax can hold comes back with the same values.
#include "FuzzSupport.h"
#include "platform/AsciiCase.h"
#include "platform/IniFile.h"
#include "profiles/Profiles.h"

#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

using namespace tesselvar;
using fuzz::Finding;

namespace {

bool Plain(std::string_view text, bool isName)
{
    if (text.empty())
        return !isName;
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r'; };
    if (blank(text.front()) || blank(text.back()))
        return false;
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        if (u < 0x20 || u == 0x7F)
            return false;
        if (isName && (c == '=' || c == '[' || c == ']' || c == ';' || c == '"' || c == '\''))
            return false;
    }
    if (!isName && text.size() >= 2 && (text.front() == '"' || text.front() == '\'') && text.back() == text.front())
        return false;
    return true;
}

bool SameNumbers(const TGameInfo& a, const TGameInfo& b)
{
    return a.TileSize == b.TileSize && a.MapWidth == b.MapWidth && a.MapHeight == b.MapHeight &&
           a.TilesWidth == b.TilesWidth && a.TilesHeight == b.TilesHeight && a.IndexTable == b.IndexTable &&
           a.IndexSize == b.IndexSize;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view text(reinterpret_cast<const char*>(data), size);
    IniFile ini("tesselvar.ini", text);
    const std::vector<TGameInfo> games = ReadProfiles(ini);
    // A name cut to 50 characters is written as a line of its own; nothing else adds a profile.
    std::size_t newLines = 0;
    for (const TGameInfo& game : games)
        newLines += ini.HasKey(GamesSection, game.Name) ? 0 : 1;
    for (const TGameInfo& game : games)
        WriteProfile(ini, game);
    // What was written, read back; the same file is then written again below.
    IniFile second("tesselvar.ini", ini.Text());
    const std::vector<TGameInfo> again = ReadProfiles(second);
    if (again.size() < games.size())
        Finding("profiles lost in writing: " + std::to_string(games.size()) + " then " + std::to_string(again.size()));
    if (again.size() > games.size() + newLines)
        Finding("profiles gained in writing: " + std::to_string(games.size()) + " then " +
                std::to_string(again.size()));

    // Names that share a section share their values.
    std::unordered_map<std::string_view, int, AsciiNoCaseHash, AsciiNoCaseEqual> sharing;  // name -> profiles
    for (const TGameInfo& game : games)
        ++sharing[game.Name];
    for (const TGameInfo& game : games) {
        if (!Plain(game.Name, true) || sharing[game.Name] > 1)
            continue;
        const TGameInfo* back = FindProfile(again, game.Name);
        if (!back)
            Finding("profile \"" + game.Name + "\" not read back");
        if (!SameNumbers(game, *back))
            Finding("profile \"" + game.Name + "\" read back with other values");
        if (Plain(game.Path, false) && back->Path != game.Path)
            Finding("profile \"" + game.Name + "\" read back with folder \"" + back->Path + "\"");
    }

    // Writing what was read back changes nothing more.
    for (const TGameInfo& game : again)
        WriteProfile(second, game);
    const std::vector<TGameInfo> third = ReadProfiles(IniFile("tesselvar.ini", second.Text()));
    if (third.size() < again.size())
        Finding("profiles lost in the second writing");
    return 0;
}

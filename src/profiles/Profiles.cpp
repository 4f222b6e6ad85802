/*
 * Reads game profiles from the settings file and merges a session's edits back into it. A key in
 * GamesSection names a profile and holds its folder, and a section of the same name holds the
 * other fields, so reading lists the keys first and then looks up each section. Saving reads the
 * file afresh, lets EditPlan sort out what the session changed against what it loaded, and applies
 * that to the file as it now stands. If the file changes again before it is replaced, the whole
 * round is repeated. SaveProfiles is the simple case, with no rows added, removed or renamed.
 */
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

// A profile with such a name would have the list of profiles as its own section, so the code that
// writes, renames or deletes sections asks here first. Blanks around the name are ignored.
bool OpensGamesSection(std::string_view name)
{
    constexpr std::string_view blanks = " \t\r\v\f";
    const auto first = name.find_first_not_of(blanks);
    if (first == std::string_view::npos)
        return false;
    // For two blanks, Games and a tab, first is 2 and the last non-blank is 6, so 5 characters are
    // compared. The test above guarantees that a last one exists.
    return AsciiEqualNoCase(name.substr(first, name.find_last_not_of(blanks) - first + 1), GamesSection);
}

// The cut form of a name is what ReadProfile later looks up and what names are compared with when
// saving.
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
    // The second argument stands in for a value that is not usable. Map and tileset sizes fall
    // back to 0, which ProfileProblems reports, since it asks for at least 1.
    game.TileSize = integer("TileSize", 32);
    game.MapWidth = integer("MapWidth", 0);
    game.MapHeight = integer("MapHeight", 0);
    game.TilesWidth = integer("TilesWidth", 0);
    game.TilesHeight = integer("TilesHeight", 0);
    game.IndexTable = ReadSettingsBoolean(ini.ReadString(name, "IndexTable"), true);
    game.IndexSize = integer("IndexSize", 4);
    game.FreeTiles = ini.ReadString(name, "FreeTiles");
    return game;
}

std::vector<TGameInfo> ReadProfiles(const IniFile& ini)
{
    std::vector<TGameInfo> games;
    for (const std::string& name : ListProfileNames(ini))
        games.push_back(ReadProfile(ini, name));
    return games;
}

// Each entry of pathsInFile belongs to the profile at the same index. If the file cannot be read,
// the exception comes before the vector is touched.
std::vector<TGameInfo> LoadProfiles(const std::string& iniFileName, std::vector<std::string>* pathsInFile)
{
    const IniFile ini(iniFileName);
    if (ini.ReadError() != 0)
        throw Error(UnreadableSettingsMessage(iniFileName, ini.ReadError()));
    std::vector<TGameInfo> games = ReadProfiles(ini);
    if (pathsInFile)
        pathsInFile->clear();
    for (TGameInfo& game : games) {
        // Taken before the folder is resolved on the next step, which overwrites the text the file
        // held.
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

// The first match wins when names differ only in letter case. The pointer goes into games, so it
// holds only while that vector is not changed.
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

// Without allKeys a key is written only if the session changed it or the file lacks it. If
// TileSize was loaded as 32 and left alone, and the file now says 16, the 16 stays. Without
// loaded, nothing counts as changed.
void WriteProfileKeys(IniFile& ini, const TGameInfo& game, bool allKeys, const TGameInfo* loaded)
{
    // The keys would land in the list of profiles, where TileSize and the rest would be read as
    // profile names.
    if (OpensGamesSection(game.Name))
        return;
    const auto put = [&](const char* key, const std::string& text, bool changed) {
        if (allKeys || changed || !ini.HasKey(game.Name, key))
            ini.WriteString(game.Name, key, text);
    };
    // Takes a pointer to the member, so the value written and the one compared are the same field.
    const auto integer = [&](const char* key, std::int32_t TGameInfo::*field) {
        put(key, SettingsIntegerText(game.*field), loaded && loaded->*field != game.*field);
    };
    integer("TileSize", &TGameInfo::TileSize);
    integer("MapWidth", &TGameInfo::MapWidth);
    integer("MapHeight", &TGameInfo::MapHeight);
    integer("TilesWidth", &TGameInfo::TilesWidth);
    integer("TilesHeight", &TGameInfo::TilesHeight);
    put("IndexTable", SettingsBooleanText(game.IndexTable), loaded && loaded->IndexTable != game.IndexTable);
    integer("IndexSize", &TGameInfo::IndexSize);
    // Written only where a profile has one: older readers pass over the key.
    if (!game.FreeTiles.empty() || (loaded && !loaded->FreeTiles.empty()))
        put("FreeTiles", game.FreeTiles, loaded && loaded->FreeTiles != game.FreeTiles);
}

namespace {

constexpr int MergeAttempts = 5;

// One session's edits, sorted into what they ask of the file.
class EditPlan {
public:
    // Starts with all loaded profiles as removed and clears those that a row still comes from:
    // three loaded and origins 0, 2, -1 leave only the second one removed.
    explicit EditPlan(const SessionEdits& edits) : edits_(edits), removed_(Size(edits.LoadedCount), true)
    {
        for (std::int32_t i = 0; i < edits.Count; ++i)
            if (Origin(i))
                removed_[Size(edits.Origins[i])] = false;
    }

    // The loaded profile that row i came from; nullptr for an added one.
    const TGameInfo* Origin(std::int32_t i) const
    {
        // An origin outside the loaded range, such as -1, marks an added row.
        const std::int32_t origin = edits_.Origins[i];
        return origin >= 0 && origin < edits_.LoadedCount ? &edits_.Loaded[origin] : nullptr;
    }

    // The comparison is exact, so a change of letter case alone is a rename too, though the file
    // lookups ignore case.
    bool Renamed(std::int32_t i) const { return Origin(i) && Origin(i)->Name != edits_.Games[i].Name; }

    bool Removed(std::int32_t loaded) const { return removed_[Size(loaded)]; }

    bool Changed(std::int32_t i) const
    {
        const TGameInfo* loaded = Origin(i);
        const TGameInfo& game = edits_.Games[i];
        // An added row has no loaded profile, so that test has to come first; the ones after it
        // read through the pointer.
        return !loaded || Renamed(i) || game.Path != loaded->Path || game.TileSize != loaded->TileSize ||
               game.MapWidth != loaded->MapWidth || game.MapHeight != loaded->MapHeight ||
               game.TilesWidth != loaded->TilesWidth || game.TilesHeight != loaded->TilesHeight ||
               game.IndexTable != loaded->IndexTable || game.IndexSize != loaded->IndexSize;
    }

    bool AnyChange() const
    {
        for (std::int32_t l = 0; l < edits_.LoadedCount; ++l)
            if (Removed(l))
                return true;
        for (std::int32_t i = 0; i < edits_.Count; ++i)
            if (Changed(i))
                return true;
        return false;
    }

    // Whether a profile kept under its loaded name bears this name (letter case ignored).
    bool KeptName(const std::string& name) const
    {
        // Guards a line and section that two loaded profiles share: if one of them is removed or
        // renamed, the other still needs them.
        for (std::int32_t i = 0; i < edits_.Count; ++i)
            if (Origin(i) && !Renamed(i) && AsciiEqualNoCase(edits_.Games[i].Name, name))
                return true;
        return false;
    }

private:
    static std::size_t Size(std::int32_t n) { return static_cast<std::size_t>(n > 0 ? n : 0); }

    // Held by reference, so the edits must outlive the plan. It also has to be declared before
    // removed_, which is initialized after it.
    const SessionEdits& edits_;
    std::vector<bool> removed_;
};

// Lists the names anew at each call, so it sees the removals and renames already made in ini.
bool Lists(const IniFile& ini, const std::string& name)
{
    const std::vector<std::string> listed = ListProfileNames(ini);
    return std::any_of(listed.begin(), listed.end(),
                       [&name](const std::string& listedName) { return AsciiEqualNoCase(listedName, name); });
}

// A line and a section that only the removed profile used go.
void RemoveProfile(IniFile& ini, const EditPlan& plan, const std::string& name)
{
    if (plan.KeptName(name))
        return;
    ini.DeleteKey(GamesSection, name);
    // Deleting this section would take the whole list of profiles with it.
    if (!OpensGamesSection(name))
        ini.DeleteSection(name);
}

// A renamed profile keeps its line and section, and their place, under its new name when
// the file still lists the old name for it alone and not yet the new one.
bool RenameInPlace(IniFile& ini, const EditPlan& plan, const std::string& from, const std::string& to)
{
    // On false the caller removes the old entry and writes the profile in full. A change from demo
    // to Demo goes that way, because the new name already counts as listed when case is ignored.
    if (plan.KeptName(from) || !Lists(ini, from) || Lists(ini, to) || OpensGamesSection(from) || OpensGamesSection(to))
        return false;
    ini.RenameKey(GamesSection, from, to);
    ini.RenameSection(from, to);
    return true;
}

// The session's edits merged into the file as it is now (see SaveSessionEdits).
void MergeSession(IniFile& ini, bool fileExists, const SessionEdits& edits)
{
    const EditPlan plan(edits);
    if (!fileExists) {
        // With no file there are no values to keep, so one change is enough to write all rows in
        // full, and a session without changes writes none.
        if (plan.AnyChange())
            for (std::int32_t i = 0; i < edits.Count; ++i)
                WriteProfile(ini, edits.Games[i]);
        return;
    }
    if (ini.ReadError() != 0) {
        // A file that cannot be read now lists nothing: the changed profiles' lines are
        // written, which then fails as a write.
        for (std::int32_t i = 0; i < edits.Count; ++i)
            if (plan.Changed(i))
                ini.WriteString(GamesSection, edits.Games[i].Name, edits.Games[i].Path);
        return;
    }
    // Removals come first to free their names: if A is removed and B is renamed to A, B can then
    // be renamed in place.
    for (std::int32_t l = 0; l < edits.LoadedCount; ++l)
        if (plan.Removed(l))
            RemoveProfile(ini, plan, edits.Loaded[l].Name);
    // Marks rows to write in full, but only after the loop. When A and B swap names, A's entry is
    // removed first and B then becomes A in place; writing the new B at once would make that
    // second rename pick up the wrong profile.
    std::vector<bool> whole(static_cast<std::size_t>(edits.Count), false);
    for (std::int32_t i = 0; i < edits.Count; ++i) {
        const TGameInfo* loaded = plan.Origin(i);
        if (!loaded) {
            whole[static_cast<std::size_t>(i)] = true;
        } else if (plan.Renamed(i) && !RenameInPlace(ini, plan, loaded->Name, edits.Games[i].Name)) {
            RemoveProfile(ini, plan, loaded->Name);
            whole[static_cast<std::size_t>(i)] = true;
        }
    }
    // Listed after the renames, so renamed rows are found under their new names.
    const std::vector<std::string> listed = ListProfileNames(ini);
    for (std::int32_t i = 0; i < edits.Count; ++i) {
        const TGameInfo& game = edits.Games[i];
        if (whole[static_cast<std::size_t>(i)]) {
            WriteProfile(ini, game);
            continue;
        }
        const bool stillListed = std::any_of(listed.begin(), listed.end(), [&game](const std::string& name) {
            return AsciiEqualNoCase(game.Name, name);
        });
        if (!stillListed)
            continue;  // removed meanwhile: the session's values for it go too
        // Not null here, since rows without an origin were marked whole and handled above.
        const TGameInfo* loaded = plan.Origin(i);
        // An unchanged folder is not written, so one that another program has set meanwhile stays.
        if (game.Path != loaded->Path)
            ini.WriteString(GamesSection, game.Name, game.Path);
        WriteProfileKeys(ini, game, false, loaded);
    }
}

}  // namespace

void SaveSessionEdits(const std::string& iniFileName, const SessionEdits& edits, const std::function<void()>& meanwhile)
{
    if (edits.Count <= 0 && edits.LoadedCount <= 0)
        return;
    for (int attempt = 1;; ++attempt) {
        // The stamp is taken before the reading. The other way round, an edit falling between the
        // two would be in the stamp but not in ini, and would be overwritten unnoticed.
        const FileStamp read = StampOf(iniFileName);
        IniFile ini(iniFileName);
        MergeSession(ini, read.exists, edits);
        // Another program's edit between the reading and the replacing is read and merged
        // again; the last attempt replaces the file whatever came.
        const bool last = attempt == MergeAttempts;
        const auto unchanged = [&] {
            // Runs before the stamps are compared, so a change to the file made in it is noticed.
            if (meanwhile)
                meanwhile();
            return last || StampOf(iniFileName) == read;
        };
        // When the file is not replaced, the next round starts from a fresh read, and the edits
        // are merged anew.
        if (ini.Save(unchanged))
            return;
    }
}

// Both games and loadedPaths must hold count entries. Profiles in the file that are not among
// games are left as they are.
void SaveProfiles(const std::string& iniFileName, const TGameInfo* games, const std::string* loadedPaths,
                  std::int32_t count, const std::function<void()>& meanwhile)
{
    if (count <= 0)
        return;
    // The loaded side is a copy of games with only the paths replaced, so no other field can
    // differ: in an existing file, changed folders and missing keys are written, and other values
    // stay.
    std::vector<TGameInfo> loaded(games, games + count);
    std::vector<std::int32_t> origins;
    for (std::int32_t i = 0; i < count; ++i) {
        loaded[static_cast<std::size_t>(i)].Path = loadedPaths[i];
        origins.push_back(i);
    }
    // The edits point into the local vectors, which live until the call returns.
    SaveSessionEdits(iniFileName, {games, count, origins.data(), loaded.data(), count}, meanwhile);
}

std::string SettingsFileNameFor(const std::string& programPath)
{
#ifdef _WIN32
    // Drops the last three characters, whatever they are (UTF-8 aware).
    std::size_t end = programPath.size();
    // Each round drops one character: bytes of the form 10xxxxxx continue a UTF-8 character, so it
    // steps back to the byte that starts it. game.exe becomes game. and then game.ini.
    for (int dropped = 0; dropped < 3 && end > 0; ++dropped) {
        --end;
        while (end > 0 && (static_cast<unsigned char>(programPath[end]) & 0xC0) == 0x80)
            --end;
    }
    return programPath.substr(0, end) + "ini";
#else
    // Nothing is dropped here: a program named game gets game.ini.
    return programPath + ".ini";
#endif
}

}  // namespace tesselvar

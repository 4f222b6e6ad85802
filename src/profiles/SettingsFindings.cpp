/*
 * Turns the oddities of a settings file into sentences for the user, without changing the file.
 * SettingsFindings compares the key names of section Games with the list the profile reader gets,
 * and words each difference as a fragment without capital or full stop; FindingsDetail makes
 * sentences of the fragments, and SettingsFileDetail does both for a file name. UnlistedGameDetail
 * answers for one game and shares the wording of the listing limit.
 */
#include "profiles/SettingsFindings.h"

#include "platform/AsciiCase.h"
#include "platform/Errors.h"
#include "profiles/GameInfo.h"
#include "profiles/Profiles.h"

#include <algorithm>

namespace tesselvar {

namespace {

// A name as the user would type it: a NUL shown as \0.
std::string Shown(std::string_view name)
{
    std::string shown;
    for (const char c : name)
        shown += c == '\0' ? std::string("\\0") : std::string(1, c);
    return "\"" + shown + "\"";
}

// The bytes the names of section Games take in the key listing, each with its zero byte.
std::size_t ListingBytes(const std::vector<std::string>& names)
{
    // Each name costs its length and one zero byte: names of 3 and 8 characters take 4 + 9 = 13
    // bytes.
    std::size_t bytes = 0;
    for (const std::string& name : names)
        bytes += name.size() + 1;
    return bytes;
}

std::string ListingLimitText(std::size_t named, std::size_t read, std::size_t bytes)
{
    return "section Games names " + std::to_string(named) + " games, but only the first " + std::to_string(read) +
           " are read: the names of the games read may fill " + std::to_string(IniListingBufferSize - 1) +
           " bytes, one more for each name (these take " + std::to_string(bytes) + ")";
}

}  // namespace

std::vector<std::string> SettingsFindings(const IniFile& ini)
{
    std::vector<std::string> findings;
    if (ini.HasLoneCarriageReturns())
        findings.push_back("its lines end with CR alone, which ends no line here, so the file reads as one line; "
                           "save it with CR LF (Windows) or LF line ends");
    // These are the names before the cut to MaxNameLength, while ListProfileNames stops at the
    // listing's limit; both are needed to tell how many games are lost.
    const std::vector<std::string> names = ini.KeyNames(GamesSection);
    const std::size_t read = ListProfileNames(ini).size();
    if (ListingBytes(names) > IniListingBufferSize - 1)
        findings.push_back(ListingLimitText(names.size(), read, ListingBytes(names)));
    for (const std::string& name : names) {
        // The NUL test comes first, so a name that is too long and also holds a NUL gets this
        // finding alone. The pieces are joined with " and "; if the split gives none, the text
        // says "no name".
        if (name.find('\0') != std::string::npos) {
            std::string pieces;
            for (const std::string& piece : SplitNameList(name.data(), name.size()))
                pieces += (pieces.empty() ? "" : " and ") + Shown(piece);
            findings.push_back("the game name " + Shown(name) +
                               " holds a NUL character, which ends a name: it reads as " +
                               (pieces.empty() ? std::string("no name") : pieces));
        } else if (name.size() > MaxNameLength) {
            findings.push_back("the game name " + Shown(name) + " has " + std::to_string(name.size()) +
                               " characters; only its first " + std::to_string(MaxNameLength) + " are read, " +
                               Shown(name.substr(0, MaxNameLength)) +
                               ", and its folder and sizes are looked up under that name");
        }
    }
    return findings;
}

std::string UnlistedGameDetail(const IniFile& ini, std::string_view name)
{
    const std::vector<std::string> names = ini.KeyNames(GamesSection);
    const auto named =
        std::find_if(names.begin(), names.end(), [&](const std::string& key) { return AsciiEqualNoCase(key, name); });
    if (named == names.end())
        return {};
    if (ListingBytes(names) > IniListingBufferSize - 1)
        return "The settings file names it, but " +
               ListingLimitText(names.size(), ListProfileNames(ini).size(), ListingBytes(names)) + ".";
    return {};
}

std::string FindingsDetail(const std::vector<std::string>& findings)
{
    std::string detail;
    for (const std::string& finding : findings) {
        // front() needs at least one character, so a finding may not be empty. Only a to z are
        // raised: "section Games names ..." becomes "Section Games names ..." and gets its full
        // stop.
        std::string sentence = finding;
        if (sentence.front() >= 'a' && sentence.front() <= 'z')
            sentence.front() = static_cast<char>(sentence.front() - 'a' + 'A');
        detail += (detail.empty() ? "" : " ") + sentence + ".";
    }
    return detail;
}

std::string SettingsFileDetail(const std::string& iniFileName)
{
    try {
        return FindingsDetail(SettingsFindings(IniFile(iniFileName)));
    } catch (const Error&) {
        return {};  // too long to read: its own error says so where it is loaded
    }
}

}  // namespace tesselvar

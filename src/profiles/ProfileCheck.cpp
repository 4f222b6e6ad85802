/*
 * Checks game profiles and reports what is wrong as pairs of a field and a reason, changing
 * nothing. TableProblems runs ProfileProblems on each row and adds the one check that needs the
 * whole table, that names differ. ReadTypedInteger comes before those checks: it only turns typed
 * text into a number and leaves ranges to them.
 */
#include "profiles/ProfileCheck.h"

#include "platform/AsciiCase.h"
#include "profiles/Profiles.h"
#include "profiles/SettingsValues.h"

#include <cstdint>
#include <limits>

namespace tesselvar {

namespace {

constexpr std::int64_t LargestPictureSide = std::numeric_limits<std::int32_t>::max();
constexpr std::int32_t LargestIndexSize = 8;

// Why a name cannot serve as a key of section Games and as a section name; empty if it can.
std::string NameReason(const std::string& name)
{
    if (name.empty())
        return "a game needs a name";
    if (name.size() > MaxNameLength)
        return "at most " + std::to_string(MaxNameLength) + " characters";
    // The cast keeps UTF-8 bytes from 0x80 up from counting as blanks where char is signed.
    const auto blank = [](char c) { return static_cast<unsigned char>(c) <= ' '; };
    if (blank(name.front()) || blank(name.back()))
        return "no blanks at the start or end";
    for (const char c : name) {
        if (static_cast<unsigned char>(c) < ' ' || c == 0x7F)
            return "no control characters";
        // The name is written both before "=" as a key and between brackets as a section name, so
        // either character would end it early.
        if (c == '=' || c == ']')
            return std::string("no \"") + c + "\" in a name";
    }
    if (name.front() == ';' || name.front() == '[')
        return std::string("a name cannot begin with \"") + name.front() + "\"";
    // A profile of this name, in any letter case, would share its section with the list of games.
    if (AsciiEqualNoCase(name, GamesSection))
        return "\"Games\" names the list of games";
    return {};
}

void AtLeastOne(std::vector<FieldProblem>& problems, ProfileField field, std::int32_t value)
{
    if (value < 1)
        problems.push_back({field, "at least 1"});
}

// Cells times TileSize must fit a picture side.
void PixelsFit(std::vector<FieldProblem>& problems, ProfileField field, std::int32_t cells, std::int32_t tileSize)
{
    // AtLeastOne has already reported a value below 1, so a field gets one message, not two.
    if (cells < 1 || tileSize < 1)
        return;
    // Widened before multiplying, since the product may exceed 32 bits: 70000 cells of 32768
    // pixels make 2293760000, above the limit of 2147483647.
    const std::int64_t pixels = std::int64_t{cells} * tileSize;
    if (pixels > LargestPictureSide)
        problems.push_back({field, "times TileSize " + std::to_string(tileSize) + " makes " + std::to_string(pixels) +
                                       " pixels, more than a picture holds (" + std::to_string(LargestPictureSide) +
                                       ")"});
}

}  // namespace

const char* FieldName(ProfileField field)
{
    switch (field) {
    case ProfileField::Name: return "Name";
    case ProfileField::Path: return "Path";
    case ProfileField::TileSize: return "TileSize";
    case ProfileField::MapWidth: return "MapWidth";
    case ProfileField::MapHeight: return "MapHeight";
    case ProfileField::TilesWidth: return "TilesWidth";
    case ProfileField::TilesHeight: return "TilesHeight";
    case ProfileField::IndexTable: return "IndexTable";
    case ProfileField::IndexSize: return "IndexSize";
    }
    // Reached only by a value outside the enumeration, as each named field returns above.
    return "";
}

std::vector<FieldProblem> ProfileProblems(const TGameInfo& game)
{
    std::vector<FieldProblem> problems;
    if (std::string reason = NameReason(game.Name); !reason.empty())
        problems.push_back({ProfileField::Name, std::move(reason)});
    AtLeastOne(problems, ProfileField::TileSize, game.TileSize);
    AtLeastOne(problems, ProfileField::MapWidth, game.MapWidth);
    PixelsFit(problems, ProfileField::MapWidth, game.MapWidth, game.TileSize);
    AtLeastOne(problems, ProfileField::MapHeight, game.MapHeight);
    PixelsFit(problems, ProfileField::MapHeight, game.MapHeight, game.TileSize);
    AtLeastOne(problems, ProfileField::TilesWidth, game.TilesWidth);
    PixelsFit(problems, ProfileField::TilesWidth, game.TilesWidth, game.TileSize);
    AtLeastOne(problems, ProfileField::TilesHeight, game.TilesHeight);
    PixelsFit(problems, ProfileField::TilesHeight, game.TilesHeight, game.TileSize);
    // Checked even when IndexTable is false, so an unused size must be in range too.
    if (game.IndexSize < 1 || game.IndexSize > LargestIndexSize)
        problems.push_back({ProfileField::IndexSize, "1 to " + std::to_string(LargestIndexSize) + " bytes"});
    return problems;
}

// The result has one list per game in the same order, empty for a game without problems, so its
// index is the row.
std::vector<std::vector<FieldProblem>> TableProblems(const std::vector<TGameInfo>& games)
{
    std::vector<std::vector<FieldProblem>> problems;
    for (std::size_t i = 0; i < games.size(); ++i) {
        problems.push_back(ProfileProblems(games[i]));
        for (std::size_t j = 0; j < games.size(); ++j) {
            // Empty names are left out because NameReason already reports them. Both rows of a
            // pair get the message, as each is compared with all the others.
            if (j != i && !games[i].Name.empty() && AsciiEqualNoCase(games[i].Name, games[j].Name)) {
                problems.back().push_back({ProfileField::Name, "another game has this name"});
                // One match is enough: three games of the same name get one message each.
                break;
            }
        }
    }
    return problems;
}

TypedInteger ReadTypedInteger(const std::string& text)
{
    if (const std::optional<std::int32_t> value = ParseSettingsInteger(text))
        return {*value, {}};
    // The 0 only fills the place of the value; the text beside it, empty on success, tells whether
    // the number counts.
    return {0, text.empty() ? "a number is needed" : "not a whole number"};
}

}  // namespace tesselvar

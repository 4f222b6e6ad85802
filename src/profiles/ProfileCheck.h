// What a game profile must hold for the conversions to work with it, field by field.
#pragma once

#include "profiles/GameInfo.h"

#include <string>
#include <vector>

namespace tesselvar {

// The fields of a profile, in the order the settings file and the dialog show them.
enum class ProfileField { Name, Path, TileSize, MapWidth, MapHeight, TilesWidth, TilesHeight, IndexTable, IndexSize };

// The settings key (or column caption) of a field: "Name", "TileSize", ...
const char* FieldName(ProfileField field);

// One wrong value and why it is wrong, in words for the modder.
struct FieldProblem {
    ProfileField Field;
    std::string Reason;
    friend bool operator==(const FieldProblem&, const FieldProblem&) = default;
};

// Every problem of one profile: a name the settings file can hold as a key and a section
// name; sizes of at least 1; an entry size of 1 to 8 bytes; map and tileset pixel sizes
// (cells times TileSize) within the largest picture. The folder is not checked: a wrong
// one shows when a conversion looks for the index table, and a long one is cut when stored.
std::vector<FieldProblem> ProfileProblems(const TGameInfo& game);

// The problems of every profile of a table, with names that two profiles share (letter
// case ignored) added: problems[i] belongs to games[i].
std::vector<std::vector<FieldProblem>> TableProblems(const std::vector<TGameInfo>& games);

// A number typed for an integer field: the settings file's own integer rule. The reason
// when the text is no number.
struct TypedInteger {
    std::int32_t Value = 0;
    std::string Reason;  // empty when the text is a number
};
TypedInteger ReadTypedInteger(const std::string& text);

}  // namespace tesselvar

// The one value a conversion runs on: the profile, the direction, and the index
// table's path when the conversion walks one. The command that starts a conversion
// (a window command or the command line) makes it once, checked, and passes it down;
// nothing below asks the profile again whether it is indexed.
#pragma once

#include "conversion/ProfileChecks.h"
#include "profiles/GameInfo.h"

#include <optional>
#include <string>

namespace tesselvar {

class ConversionPlan {
public:
    // A plan for this profile and direction, walking the index table at indexFile
    // when one is given, else the sequential walk. Raises Error, naming the profile
    // and value, for a profile that this conversion cannot work with (CheckProfile).
    static ConversionPlan Checked(const TGameInfo& game, Direction direction, std::optional<std::string> indexFile);

    // The profile as it was when the plan was made: a copy, so that nothing done to
    // the profile table while the conversion runs reaches it.
    const TGameInfo& Profile() const { return profile_; }
    Direction Way() const { return direction_; }
    bool Indexed() const { return indexFile_.has_value(); }
    // The index table's path; empty for a sequential plan.
    const std::string& IndexFile() const;

private:
    friend std::optional<ConversionPlan> PlanConversion(const TGameInfo& game, Direction direction);
    ConversionPlan(const TGameInfo& game, Direction direction, std::optional<std::string> indexFile);

    TGameInfo profile_;
    Direction direction_;
    std::optional<std::string> indexFile_;
};

// A programming error (std::invalid_argument) when a conversion is given a plan of the other direction.
void RequireDirection(const ConversionPlan& plan, Direction direction);

// The plan of the profile's own choice, as both edges make it: indexed through
// IndexTablePath when the profile has an index table. Nothing when that file is not
// there (the caller shows MissingIndexMessage); Error when the profile is refused.
std::optional<ConversionPlan> PlanConversion(const TGameInfo& game, Direction direction);

// "The settings file <name> lists no game.": no profile to convert with.
std::string NoGameMessage(const std::string& iniFileName);

}  // namespace tesselvar

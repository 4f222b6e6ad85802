/*
 * Makes the value a conversion runs on, either from an index path the caller brings or from the
 * profile's own setting. Both ways run CheckProfile before the private constructor, so a finished
 * plan has passed it for its direction. From then on the presence of a path alone decides between
 * the indexed and the sequential walk.
 */
#include "conversion/ConversionPlan.h"

#include "conversion/IndexTable.h"
#include "platform/Files.h"

#include <stdexcept>
#include <utility>

namespace tesselvar {

ConversionPlan::ConversionPlan(const TGameInfo& game, Direction direction, std::optional<std::string> indexFile)
    : profile_(game), direction_(direction), indexFile_(std::move(indexFile))
{}

ConversionPlan ConversionPlan::Checked(const TGameInfo& game, Direction direction, std::optional<std::string> indexFile)
{
    CheckProfile(game, direction, indexFile.has_value());
    return ConversionPlan(game, direction, std::move(indexFile));
}

const std::string& ConversionPlan::IndexFile() const
{
    // A reference is returned, so the sequential case needs a string that outlives the call.
    static const std::string none;
    return indexFile_ ? *indexFile_ : none;
}

void RequireDirection(const ConversionPlan& plan, Direction direction)
{
    if (plan.Way() != direction)
        throw std::invalid_argument("a conversion was given a plan of the other direction");
}

std::optional<ConversionPlan> PlanConversion(const TGameInfo& game, Direction direction)
{
    // The check comes before the search for the file, so a refused profile raises even when its
    // table is absent too.
    CheckProfile(game, direction, game.IndexTable);
    if (!game.IndexTable)
        return ConversionPlan(game, direction, std::nullopt);
    std::string path = IndexTablePath(game);
    if (!FileExists(path))
        return std::nullopt;
    return ConversionPlan(game, direction, std::move(path));
}

std::string NoGameMessage(const std::string& iniFileName)
{
    return "The settings file " + iniFileName + " lists no game.";
}

}  // namespace tesselvar

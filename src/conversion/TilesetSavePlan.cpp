#include "conversion/TilesetSavePlan.h"

#include "platform/Errors.h"

#include <stdexcept>

namespace tesselvar {

const char* OutcomeName(CellOutcome outcome)
{
    switch (outcome) {
    case CellOutcome::InPlace: return "in-place";
    case CellOutcome::Reused: return "reused";
    case CellOutcome::New: return "new";
    case CellOutcome::LeftOut: return "left-out";
    case CellOutcome::Overruled: return "overruled";
    }
    return "";
}

bool TilesetSavePlan::SharedTilesPainted() const
{
    return totals_.CellsReused + totals_.CellsNew + totals_.CellsLeftOut + totals_.CellsOverruled > 0;
}

bool TilesetSavePlan::ChangesFiles() const { return totals_.TilesChanged + totals_.NewTiles > 0 || SharedTilesPainted(); }

FreeTileNumbers::FreeTileNumbers(const std::string&) {}
bool FreeTileNumbers::Allows(std::int64_t) const { return true; }

struct TilesetSavePlanner::State {};

TilesetSavePlanner::TilesetSavePlanner(const ConversionPlan&, const Raster&, const Raster*) : state_(std::make_unique<State>()) {}
TilesetSavePlanner::TilesetSavePlanner(const TGameInfo&, const Raster&, const Raster*, const std::vector<std::uint8_t>&)
    : state_(std::make_unique<State>())
{}
TilesetSavePlanner::~TilesetSavePlanner() = default;
std::int32_t TilesetSavePlanner::CellRows() const { return 0; }
void TilesetSavePlanner::AddCellRow(std::int32_t, const Raster&, std::int32_t) {}
TilesetSavePlan TilesetSavePlanner::Plan(SaveRule rule) const
{
    TilesetSavePlan plan;
    plan.rule_ = rule;
    return plan;
}
void TilesetSavePlanner::Write(const TilesetSavePlan&, const std::string&, const std::string&) const
{
    throw std::logic_error("not yet");
}

TilesetSavePlan PlanTilesetSave(const ConversionPlan& plan, const Raster& map, const Raster* base, SaveRule rule)
{
    TilesetSavePlanner planner(plan, map, base);
    for (std::int32_t row = 0; row < planner.CellRows(); ++row)
        planner.AddCellRow(row, map, row * plan.Profile().TileSize);
    return planner.Plan(rule);
}

}  // namespace tesselvar

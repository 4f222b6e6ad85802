// Save As Tileset's question when painted cells share tiles with other cells: new
// tiles for them (the index table written too), their tiles changed everywhere, or
// nothing written.
#include "conversion/Conversions.h"
#include "conversion/SavePlanReport.h"
#include "ui/BusyCursor.h"
#include "ui/Main.h"
#include "ui/ProgressBar.h"

namespace tesselvar {

bool TMainForm::SaveWithNewTiles(const ConversionPlan& plan, const BaseTileset& base, const std::string& fileName)
{
    if (!plan.Indexed() || !BaseRaster(base, plan.Profile()))
        return false;
    RequireTilesetFileName(fileName);
    std::unique_ptr<TilesetSavePlanner> planner;
    TilesetSavePlan newTiles;
    {
        BusyCursor busy;
        Work work(*this);
        planner = PlanMapToTiles(plan, MapImage->Picture(), base, *ProgressBar);
        newTiles = planner->Plan(SaveRule::NewTiles);
        ProgressBar->SetPosition(0);
    }
    if (!newTiles.SharedTilesPainted())
        return false;
    const SaveChoice choice = services_->AskSaveChoice(this, NewTilesQuestion(newTiles, plan.IndexFile()));
    if (choice != SaveChoice::NewTiles)
        return choice == SaveChoice::Cancel;
    {
        BusyCursor busy;
        Work work(*this);
        planner->Write(newTiles, fileName, plan.IndexFile());
    }
    RememberedFile(tilesetFiles_) = fileName;
    services_->ShowSaveReport(this, PlanMessage(newTiles), PlanCsv(newTiles));
    return true;
}

}  // namespace tesselvar

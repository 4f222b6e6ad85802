#include "profiles/GameTable.h"
#include "profiles/PathText.h"
#include "ui/Main.h"
#include "ui/Settings.h"

namespace tesselvar {

void TMainForm::EditSettings()
{
    if (!SettingsFrm)
        return;
    TStringGrid& grid = *SettingsFrm->StringGrid;
    grid.SetDefaultColWidth(grid.width() / grid.ColCount() - 2);
    grid.SetRowCount(GameCount + 1);
    grid.SetCell(0, 0, "Game");
    grid.SetCell(1, 0, "Path");
    for (std::int32_t i = 0; i < GameCount; ++i) {
        grid.SetCell(0, i + 1, GameTable[i].Name);
        grid.SetCell(1, i + 1, GameTable[i].Path);
    }
    if (SettingsFrm->ShowModal() != QDialog::Accepted)
        return;
    for (std::int32_t i = 0; i < GameCount; ++i)
        GameTable[i].Path = PathFromText(grid.Cell(1, i + 1));
}

}  // namespace tesselvar

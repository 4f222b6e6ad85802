/*
 * Opens the settings dialog on a copy of the game table and, once it is accepted, replaces the
 * table and rebuilds the menu and caption that depend on it.
 */
#include "profiles/GameTable.h"
#include "ui/Main.h"
#include "ui/Settings.h"

#include <QActionGroup>

namespace tesselvar {

void TMainForm::EditSettings()
{
    if (!SettingsFrm)
        return;
    SettingsFrm->SetGames(std::vector<TGameInfo>(GameTable, GameTable + GameCount));
    SettingsFrm->SetSettingsFile(iniFileName_);
    if (SettingsFrm->ShowModal() != QDialog::Accepted)
        return;
    const std::vector<std::int32_t> from = SettingsFrm->Origins();
    // With origins {2, 0} and CurrentGame 0, the game is found in new row 1. A game that was
    // removed matches nothing and row 0 is selected.
    std::int32_t current = 0;
    for (std::size_t i = 0; i < from.size(); ++i)
        if (from[i] == CurrentGame)
            current = static_cast<std::int32_t>(i);
    ReplaceGameTable(SettingsFrm->Games(), from);
    CurrentGame = current;
    // The Game Mode menu and the caption follow the confirmed table.
    if (gameGroup_) {
        for (QAction* entry : gameGroup_->actions())
            delete entry;
        delete gameGroup_;
        gameGroup_ = nullptr;
    }
    BuildGameMenu();
    UpdateCaption();
    UpdateStartHint();
    UpdateCommands();
}

}  // namespace tesselvar

// The settings dialog: every profile with all its fields in a grid, and the selected
// profile's fields to edit beside their reasons when a value is wrong. Games can be
// added, duplicated and removed; "Set path..." picks the selected row's folder and
// "Guess from files..." offers values read from a game folder. The main window fills
// it and takes the profiles over when it is confirmed (TMainForm::EditSettings).
#pragma once

#include "profiles/GameInfo.h"
#include "profiles/ProfileCheck.h"
#include "ui/StringGrid.h"

#include <QDialog>

#include <array>
#include <cstdint>
#include <string>
#include <vector>

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tesselvar {

class UiServices;

inline constexpr int ProfileFieldCount = 9;

class TSettingsFrm : public QDialog {
    Q_OBJECT
public:
    // services runs the folder dialog and the questions.
    explicit TSettingsFrm(UiServices& services, QWidget* parent = nullptr);
    ~TSettingsFrm() override;

    TStringGrid* StringGrid = nullptr;  // one column per field, in ProfileField order
    QPushButton* PathBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;
    QPushButton* AddBtn = nullptr;
    QPushButton* DuplicateBtn = nullptr;
    QPushButton* RemoveBtn = nullptr;
    QPushButton* GuessBtn = nullptr;
    // The selected profile's fields, by ProfileField: a line for each (none for
    // IndexTable, which has its box) and the reason beside it when its value is wrong.
    std::array<QLineEdit*, ProfileFieldCount> FieldEdits{};
    QCheckBox* IndexTableBox = nullptr;
    std::array<QLabel*, ProfileFieldCount> FieldReasons{};
    // The first wrong value of a profile other than the selected one.
    QLabel* ProblemLabel = nullptr;
    // Which settings file the profiles are stored in.
    QLabel* FileLabel = nullptr;

    void PathBtnClick();
    void AddBtnClick();
    void DuplicateBtnClick();
    void RemoveBtnClick();
    void GuessBtnClick();

    // Fills the grid with working copies of the profiles; every value they hold is
    // accepted as it is until it is changed.
    void SetGames(const std::vector<TGameInfo>& games);
    // The working copies (folders trimmed and cut as stored), and for each the index
    // of the SetGames profile it came from, -1 for one added here.
    std::vector<TGameInfo> Games() const;
    std::vector<std::int32_t> Origins() const;

    // The field's problem in a row (1 is the first profile); empty when its value is right.
    std::string Reason(int row, ProfileField field) const;

    void SetSettingsFile(const std::string& fileName);

    // Puts the dialog where it was last left (else centred on the screen) and runs it; QDialog::Accepted when
    // confirmed.
    int ShowModal();

private:
    void ShowRow(int row);  // the selected row's values into the editors
    void FieldEdited(ProfileField field, const std::string& text);
    void Check();  // reasons, the problem line and OK
    TGameInfo RowGame(int row, std::vector<FieldProblem>* unreadable) const;
    bool Checked(int row, ProfileField field) const;
    void PutGame(int row, const TGameInfo& game);
    int AddRow(const TGameInfo& game);

    UiServices* services_;
    std::vector<std::vector<std::string>> loadedCells_;  // by origin: the cells as filled
    std::vector<std::vector<FieldProblem>> problems_;    // by row - 1
    bool showing_ = false;
};

// The one settings dialog, created hidden at start-up.
extern TSettingsFrm* SettingsFrm;

}  // namespace tesselvar

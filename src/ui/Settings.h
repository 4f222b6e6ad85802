// The settings dialog: every profile's name and folder in a grid; "Set path..."
// picks the selected row's folder. The main window fills it and takes the
// folders over when it is confirmed (TMainForm::EditSettings).
#pragma once

#include "ui/StringGrid.h"

#include <QDialog>

class QPushButton;

namespace tesselvar {

class UiServices;

class TSettingsFrm : public QDialog {
    Q_OBJECT
public:
    // services runs the folder dialog.
    explicit TSettingsFrm(UiServices& services, QWidget* parent = nullptr);
    ~TSettingsFrm() override;

    TStringGrid* StringGrid = nullptr;
    QPushButton* PathBtn = nullptr;
    QPushButton* OKBtn = nullptr;
    QPushButton* CancelBtn = nullptr;

    void PathBtnClick();

    // Centres the dialog on the screen and runs it; QDialog::Accepted when confirmed.
    int ShowModal();

private:
    UiServices* services_;
};

// The one settings dialog, created hidden at start-up.
extern TSettingsFrm* SettingsFrm;

}  // namespace tesselvar

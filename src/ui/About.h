// The About box: the program's name, version and purpose, closed with OK.
#pragma once

#include <QDialog>

class QFrame;
class QImage;
class QLabel;
class QPushButton;

namespace tesselvar {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    // Modal results.
    static constexpr int mrOk = 1;
    static constexpr int mrCancel = 2;

    explicit TAboutBox(QWidget* parent = nullptr);
    ~TAboutBox() override;

    // Components, in declaration order.
    QFrame* Panel1 = nullptr;
    QLabel* ProgramIcon = nullptr;
    QLabel* ProductName = nullptr;
    QLabel* Version = nullptr;
    QLabel* Copyright = nullptr;
    QLabel* Comments = nullptr;
    QPushButton* OKButton = nullptr;
    QLabel* Description = nullptr;

    // The program's 32 x 32, 16-colour icon.
    static QImage ProgramIconImage();

    // The close box answers Cancel.
    void reject() override;

protected:
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
};

// The one About box, created hidden at start-up.
extern TAboutBox* AboutBox;

}  // namespace tesselvar

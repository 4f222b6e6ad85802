#include "ui/Settings.h"

#include "ui/LabelText.h"
#include "ui/Main.h"
#include "ui/UiServices.h"

#include <QFont>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>

namespace tesselvar {

TSettingsFrm* SettingsFrm = nullptr;

namespace {

constexpr int ClientWidth = 369, ClientHeight = 214;
constexpr int FontHeight = 11;

QPushButton* NewButton(QWidget* parent, const char* name, const char* caption, int left, int top)
{
    auto* button = new QPushButton(QString::fromLatin1(caption), parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setGeometry(left, top, 75, 25);
    return button;
}

}  // namespace

TSettingsFrm::TSettingsFrm(UiServices& services, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                          Qt::WindowCloseButtonHint),
      services_(&services)
{
    SettingsFrm = this;
    setObjectName(QStringLiteral("SettingsFrm"));
    setWindowTitle(QStringLiteral(" Settings"));
    QFont font = DefaultInterfaceFont();
    font.setPixelSize(FontHeight);
    setFont(font);
    setFixedSize(ClientWidth, ClientHeight);
    setSizeGripEnabled(false);

    StringGrid = new TStringGrid(2, this);
    StringGrid->setObjectName(QStringLiteral("StringGrid"));
    StringGrid->setGeometry(8, 8, 273, 169);
    PathBtn = NewButton(this, "PathBtn", "Set path...", 288, 8);
    OKBtn = NewButton(this, "OKBtn", "OK", 119, 180);
    CancelBtn = NewButton(this, "CancelBtn", "Cancel", 199, 180);
    OKBtn->setDefault(true);

    setTabOrder(OKBtn, CancelBtn);
    setTabOrder(CancelBtn, StringGrid);
    setTabOrder(StringGrid, PathBtn);
    OKBtn->setFocus();

    connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
    connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
    connect(PathBtn, &QPushButton::clicked, this, [this] {
        if (MainForm)
            MainForm->RunGuarded([this] { PathBtnClick(); });
        else
            PathBtnClick();
    });
}

TSettingsFrm::~TSettingsFrm()
{
    if (SettingsFrm == this)
        SettingsFrm = nullptr;
}

void TSettingsFrm::PathBtnClick()
{
    const int row = StringGrid->Row();
    if (row < 1)
        return;  // no profile
    if (std::optional<std::string> folder = services_->SelectDirectory(this, StringGrid->Cell(1, row)))
        StringGrid->SetCell(1, row, *folder);
}

int TSettingsFrm::ShowModal()
{
    if (QScreen* screen = QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->geometry().center());
        move(frame.topLeft());
    }
    return exec();
}

}  // namespace tesselvar

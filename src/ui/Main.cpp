#include "ui/Main.h"

#include "conversion/ConversionPlan.h"
#include "conversion/Conversions.h"
#include "conversion/IndexTable.h"
#include "platform/Errors.h"
#include "platform/Version.h"
#include "profiles/GameTable.h"
#include "ui/BusyCursor.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tesselvar {

TMainForm* MainForm = nullptr;

namespace {

constexpr int DesignLeft = 200, DesignTop = 107, DesignWidth = 573, DesignHeight = 552;
constexpr int ImageLeft = 96, ImageTop = 80, ImageSize = 100;
constexpr int ScrollLine = 100;
constexpr int ProgressBarHeight = 16;
constexpr int StartHintMargin = 8;

// Menu captions take "&" literally: no entry has an access letter.
QString Caption(const std::string& text)
{
    return QString::fromStdString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The sequential walk may report "Error!" hundreds of times in one command:
// the first report is shown, with its cause on a second line; the rest pass silently.
class FirstMessageOnly final : public MessageSink {
public:
    FirstMessageOnly(UiServices& services, QWidget* owner, const TGameInfo& game)
        : services_(services), owner_(owner), game_(game)
    {
    }
    void ShowMessage(const std::string& text) override
    {
        if (shown_)
            return;
        shown_ = true;
        services_.ShowMessage(owner_, text + "\r\n" + OutOfTilesCause(game_));
    }

private:
    UiServices& services_;
    QWidget* owner_;
    const TGameInfo& game_;
    bool shown_ = false;
};

}  // namespace

TMainForm::TMainForm(UiServices& services, std::string iniFileName, QWidget* parent)
    : QMainWindow(parent),
      OpenDialog(TFileDialog::Kind::Open, services, this),
      SaveDialog(TFileDialog::Kind::Save, services, this),
      services_(&services),
      iniFileName_(std::move(iniFileName))
{
    MainForm = this;
    CreateComponents();
    // F10 and a lone Alt open the File menu wherever the keyboard focus is in this window.
    qApp->installEventFilter(this);
    RunGuarded([this] {
        if (iniFileName_.empty())
            iniFileName_ = IniFileName();
        FormCreate();
    });
    created_ = true;
}

TMainForm::~TMainForm()
{
    if (created_)
        RunGuarded([this] { FormDestroy(); });
    if (MainForm == this)
        MainForm = nullptr;
}

int TMainForm::Tag(const QAction* entry) { return entry ? entry->data().toInt() : -1; }

void TMainForm::CreateComponents()
{
    setObjectName(QStringLiteral("MainForm"));
    setWindowTitle(QStringLiteral("MainForm"));
    move(DesignLeft, DesignTop);
    resize(DesignWidth, DesignHeight);

    const auto named = [](auto* object, const char* name) {
        object->setObjectName(QString::fromLatin1(name));
        return object;
    };
    const auto handler = [this](QAction* entry, void (TMainForm::*method)()) {
        connect(entry, &QAction::triggered, this, [this, method] { RunGuarded([this, method] { (this->*method)(); }); });
    };

    MainMenu1 = named(menuBar(), "MainMenu1");
    File1 = named(MainMenu1->addMenu(QStringLiteral("File")), "File1");
    LoadTiles1 = named(File1->addAction(QStringLiteral("Load Tileset...")), "LoadTiles1");
    LoadMap1 = named(File1->addAction(QStringLiteral("Load Map...")), "LoadMap1");
    SaveAsTileset1 = named(File1->addAction(QStringLiteral("Save As Tileset...")), "SaveAsTileset1");
    SaveAsMap1 = named(File1->addAction(QStringLiteral("Save As Map...")), "SaveAsMap1");
    N2 = named(File1->addSeparator(), "N2");
    Settings1 = named(File1->addAction(QStringLiteral("Settings...")), "Settings1");
    N1 = named(File1->addSeparator(), "N1");
    Exit1 = named(File1->addAction(QStringLiteral("Exit")), "Exit1");
    GameMenu = named(MainMenu1->addMenu(QStringLiteral("Game Mode")), "GameMenu");
    ZoomMenu = named(MainMenu1->addMenu(QStringLiteral("Zoom")), "ZoomMenu");
    View1 = named(MainMenu1->addMenu(QStringLiteral("View")), "View1");
    View1->menuAction()->setVisible(false);
    Boundboxes1 = named(View1->addAction(QStringLiteral("Boundboxes")), "Boundboxes1");
    About = named(MainMenu1->addAction(QStringLiteral("About")), "About");

    handler(LoadTiles1, &TMainForm::LoadTiles1Click);
    handler(LoadMap1, &TMainForm::LoadMap1Click);
    handler(SaveAsTileset1, &TMainForm::SaveAsTileset1Click);
    handler(SaveAsMap1, &TMainForm::SaveAsMap1Click);
    handler(Settings1, &TMainForm::Settings1Click);
    handler(Exit1, &TMainForm::Exit1Click);
    handler(Boundboxes1, &TMainForm::Boundboxes1Click);
    handler(About, &TMainForm::AboutClick);

    auto* client = new QWidget(this);
    auto* layout = new QVBoxLayout(client);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    ScrollBox = named(new QScrollArea(client), "ScrollBox");
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    ScrollBox->setWidgetResizable(false);
    ScrollBox->horizontalScrollBar()->setSingleStep(ScrollLine);
    ScrollBox->verticalScrollBar()->setSingleStep(ScrollLine);
    ScrollBox->horizontalScrollBar()->setTracking(true);
    ScrollBox->verticalScrollBar()->setTracking(true);
    ScrollBox->horizontalScrollBar()->setFocusPolicy(Qt::NoFocus);
    ScrollBox->verticalScrollBar()->setFocusPolicy(Qt::NoFocus);
    auto* contents = new QWidget;
    contents->setObjectName(QStringLiteral("ScrollBoxContents"));
    MapImage = new TMapImage(contents);
    MapImage->SetBounds(ImageLeft, ImageTop, ImageSize, ImageSize);
    ScrollBox->setWidget(contents);
    startHint_ = new QLabel(ScrollBox->viewport());
    startHint_->setObjectName(QStringLiteral("StartHint"));
    startHint_->setTextFormat(Qt::PlainText);
    startHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    startHint_->move(StartHintMargin, StartHintMargin);
    ProgressBar = named(new TProgressBar(client), "ProgressBar");
    ProgressBar->setFixedHeight(ProgressBarHeight);
    layout->addWidget(ScrollBox, 1);
    layout->addWidget(ProgressBar);
    setCentralWidget(client);
}

void TMainForm::FormCreate()
{
    SetApplicationTitle("Tesselvar");
    // A settings file that cannot be read is reported once the window is built,
    // without profiles: the map commands still work.
    std::exception_ptr settingsError;
    try {
        LoadSettings(iniFileName_);
    } catch (const Error&) {
        settingsError = std::current_exception();
    }
    CurrentGame = 0;
    BuildGameMenu();
    BuildZoomMenu();
    UpdateCaption();
    UpdateStartHint();
    if (settingsError)
        std::rethrow_exception(settingsError);
}

void TMainForm::FormDestroy()
{
    ReleaseMapBitmap();
    SaveSettings(iniFileName_);
    FreeGameTable(GameTableHandle);
}

void TMainForm::BuildGameMenu()
{
    gameGroup_ = new QActionGroup(this);
    gameGroup_->setExclusive(true);
    for (std::int32_t i = 0; i < GameCount; ++i) {
        auto* entry = new QAction(Caption(GameTable[i].Name), this);
        entry->setCheckable(true);
        entry->setData(i);
        entry->setActionGroup(gameGroup_);
        entry->setChecked(i == CurrentGame);
        GameMenu->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { RunGuarded([this, entry] { GameClick(entry); }); });
    }
}

void TMainForm::BuildZoomMenu()
{
    ZoomIndex = 0;
    zoomGroup_ = new QActionGroup(this);
    zoomGroup_->setExclusive(true);
    for (std::int32_t j = 0; j < static_cast<std::int32_t>(ZoomFactors.size()); ++j) {
        auto* entry = new QAction(QStringLiteral("1:%1").arg(ZoomFactors[j]), this);
        entry->setCheckable(true);
        entry->setData(j);
        entry->setActionGroup(zoomGroup_);
        entry->setChecked(j == ZoomIndex);
        ZoomMenu->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { RunGuarded([this, entry] { ZoomClick(entry); }); });
    }
}

void TMainForm::UpdateCaption()
{
    const TGameInfo* game = CurrentProfile();
    const std::string program = std::string("Tesselvar ") + ProgramVersion;
    setWindowTitle(QString::fromStdString(game ? program + " - " + game->Name + " Mode" : program));
}

void TMainForm::UpdateStartHint()
{
    const std::string text =
        GameCount > 0 ? "Choose a game under Game Mode, then File > Load Tileset..."
                      : "Add a game to " + iniFileName_ + ", or show a picture with File > Load Map...";
    startHint_->setText(QString::fromStdString(text));
    startHint_->adjustSize();
    startHint_->setVisible(MapImage->Picture().Empty());
}

void TMainForm::GameClick(QAction* sender)
{
    sender->setChecked(true);
    CurrentGame = Tag(sender);
    UpdateCaption();
}

void TMainForm::ZoomClick(QAction* sender) { SetZoom(Tag(sender)); }

void TMainForm::SetZoom(std::int32_t index)
{
    if (index < 0 || index >= static_cast<std::int32_t>(ZoomFactors.size()))
        return;
    const std::int32_t n = ZoomFactors[static_cast<std::size_t>(index)];
    std::int64_t width = 0;
    std::int64_t height = 0;
    if (const TGameInfo* game = CurrentProfile()) {
        width = static_cast<std::int64_t>(game->MapWidth) * game->TileSize;
        height = static_cast<std::int64_t>(game->MapHeight) * game->TileSize;
    } else if (const RasterHandle& raster = MapImage->Picture().Bitmap()) {
        // Without a profile the picture's own size is the full size.
        width = raster->Width;
        height = raster->Height;
    }
    // Width first, then height, each keeping the other: the view is resized as two property changes.
    MapImage->SetSize(ZoomedExtent(width, n), MapImage->height());
    MapImage->SetSize(MapImage->width(), ZoomedExtent(height, n));
    ZoomIndex = index;
    ZoomMenu->actions().at(index)->setChecked(true);
}

void TMainForm::FormKeyPress(QChar key)
{
    if (key == QLatin1Char('+'))
        SetZoom(ZoomIndex - 1);
    else if (key == QLatin1Char('-'))
        SetZoom(ZoomIndex + 1);
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    const QString text = event->text();
    if (text.isEmpty()) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    for (const QChar key : text)
        RunGuarded([this, key] { FormKeyPress(key); });
}

void TMainForm::ReportError(const std::string& message) noexcept
{
    try {
        // A bar left full by a failed command would read as done.
        ProgressBar->SetPosition(0);
        services_->ShowErrorReport(this, message);
    } catch (...) {
        // Nothing more can be shown.
    }
}

bool TMainForm::RequireProfile()
{
    if (CurrentProfile())
        return true;
    services_->ShowMessage(this, NoGameMessage(iniFileName_));
    return false;
}

std::optional<ConversionPlan> TMainForm::PlanOrMessage(const TGameInfo& game, Direction direction)
{
    std::optional<ConversionPlan> plan = PlanConversion(game, direction);
    if (!plan)
        services_->ShowMessage(this, MissingIndexMessage(game));
    return plan;
}

void TMainForm::ShowNewMap(Picture picture, RasterHandle mapBitmap)
{
    // The previous map goes only now that the new one is in place.
    MapImage->SetPicture(std::move(picture));
    MapBitmap = std::move(mapBitmap);
    // Top, then left, as two moves (the view may have been scrolled on either axis).
    MapImage->SetTopLeft(MapImage->x(), 0);
    MapImage->SetTopLeft(0, 0);
    ScrollBox->horizontalScrollBar()->setValue(0);
    ScrollBox->verticalScrollBar()->setValue(0);
    SetZoom(0);
    startHint_->setVisible(MapImage->Picture().Empty());
}

void TMainForm::LoadTiles1Click()
{
    if (!RequireProfile() || !OpenDialog.Execute())
        return;
    BusyCursor busy;
    const std::optional<ConversionPlan> plan = PlanOrMessage(*CurrentProfile(), Direction::TilesToMap);
    if (!plan)
        return;
    RasterHandle mapBitmap;
    FirstMessageOnly messages(*services_, this, plan->Profile());
    Picture picture = TilesToMap(*plan, OpenDialog.FileName, mapBitmap, *ProgressBar, messages);
    ShowNewMap(std::move(picture), std::move(mapBitmap));
}

void TMainForm::LoadMap1Click()
{
    if (!OpenDialog.Execute())
        return;
    BusyCursor busy;
    Picture picture;
    picture.LoadFromFile(OpenDialog.FileName);
    ShowNewMap(std::move(picture), nullptr);
}

void TMainForm::SaveAsTileset1Click()
{
    if (!RequireProfile() || !SaveDialog.Execute())
        return;
    const std::optional<ConversionPlan> plan = PlanOrMessage(*CurrentProfile(), Direction::MapToTiles);
    if (!plan)
        return;
    SaveReport report;
    {
        BusyCursor busy;
        FirstMessageOnly messages(*services_, this, plan->Profile());
        const BaseTileset base = ExistingTileset(plan->Profile(), SaveDialog.FileName);
        report = MapToTiles(*plan, MapImage->Picture(), SaveDialog.FileName, base, *ProgressBar, messages);
    }
    if (!report.Empty())
        services_->ShowMessage(this, ReportMessage(report));
}

void TMainForm::SaveAsMap1Click()
{
    if (!SaveDialog.Execute())
        return;
    BusyCursor busy;
    MapImage->Picture().SaveToFile(SaveDialog.FileName);
}

void TMainForm::Settings1Click() { EditSettings(); }

void TMainForm::Exit1Click() { close(); }

}  // namespace tesselvar

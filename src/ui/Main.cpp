/*
 * Builds the main window and carries its commands from a menu click to a shown or saved picture.
 * The entries connected here run their handlers through RunGuarded, which drops the call while a
 * command works and turns an exception into a report. Both loads hand their picture to ShowNewMap,
 * which resets scrolling and zoom and enables the commands that need a picture; the saves read it
 * back from MapImage. The current game's profile decides the conversion plan, the full size for
 * zooming and which files are remembered. Widgets must exist before FormCreate runs, since it
 * fills their menus and labels.
 */
#include "ui/Main.h"

#include "conversion/ConversionPlan.h"
#include "conversion/Conversions.h"
#include "conversion/IndexTable.h"
#include "conversion/PictureTransfer.h"
#include "conversion/ProtectedFiles.h"
#include "platform/Errors.h"
#include "platform/Version.h"
#include "profiles/GameTable.h"
#include "profiles/SettingsFindings.h"
#include "ui/BusyCursor.h"
#include "ui/UserPreferences.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStatusBar>
#include <QVBoxLayout>

namespace tesselvar {

TMainForm* MainForm = nullptr;

namespace {

constexpr int DesignLeft = 200, DesignTop = 107, DesignWidth = 573, DesignHeight = 552;
constexpr int ImageLeft = 96, ImageTop = 80, ImageSize = 100;
constexpr int ScrollLine = 100;
constexpr int ProgressBarHeight = 16;
constexpr int StartHintMargin = 8;

// Entries named at run time (games) take "&" literally; the fixed ones carry access letters.
QString Caption(const std::string& text)
{
    return QString::fromStdString(text).replace(QLatin1Char('&'), QStringLiteral("&&"));
}

// The sequential walk may report "Error!" hundreds of times in one command:
// the first report is shown, with its cause on a second line; the rest pass silently.
class FirstMessageOnly final : public MessageSink {
public:
    // The sink keeps references only, so the services and the game must outlive it. The callers
    // make it a local declared after the plan that holds the game.
    FirstMessageOnly(UiServices& services, QWidget* owner, const TGameInfo& game)
        : services_(services), owner_(owner), game_(game)
    {}
    void ShowMessage(const std::string& text) override
    {
        if (shown_)
            return;
        // Set before the message opens, so that a report arriving while it is still on screen is
        // dropped too.
        shown_ = true;
        services_.ShowMessage(owner_, text + "\r\n" + OutOfTilesCause(game_));
    }
    // A batch of equal reports counts as one. A count of zero shows nothing and leaves the first
    // message still to come.
    void ShowMessages(const std::string& text, std::uint64_t count) override
    {
        if (count > 0)
            ShowMessage(text);
    }

private:
    UiServices& services_;
    QWidget* owner_;
    const TGameInfo& game_;
    bool shown_ = false;
};

// A picture without a raster gives a default PictureSize, so callers need no null check of their
// own.
PictureSize SizeOf(const Picture& picture)
{
    const RasterHandle& raster = picture.Bitmap();
    return raster ? PictureSize{raster->Width, raster->Height} : PictureSize{};
}

}  // namespace

TMainForm::TMainForm(UiServices& services, std::string iniFileName, QWidget* parent)
    : QMainWindow(parent), OpenDialog(TFileDialog::Kind::Open, services, this),
      SaveDialog(TFileDialog::Kind::Save, services, this), CompareDialog(TFileDialog::Kind::Open, services, this),
      services_(&services), iniFileName_(std::move(iniFileName))
{
    MainForm = this;
    CreateComponents();
    // This must follow CreateComponents, which sets the design position and size and would
    // overwrite a restored place.
    RestoreWindowPlace(this, QStringLiteral("MainWindow"));
    SaveWindowPlaceOnHide(this, QStringLiteral("MainWindow"));
    setAcceptDrops(true);
    // F10 and a lone Alt open the File menu wherever the keyboard focus is in this window.
    qApp->installEventFilter(this);
    // A failure in FormCreate is reported here and does not leave the constructor, so created_ is
    // still set and the destructor still runs FormDestroy.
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
    // A window made later may have taken over the global pointer, so it is cleared only if it
    // still names this one.
    if (MainForm == this)
        MainForm = nullptr;
}

// A null entry reads as -1. The 2:1 zoom entry carries that tag as well, so for zoom entries the
// result alone does not reveal a null.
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
    // The member pointer is captured by value because the connection outlives this call and its
    // parameters.
    const auto handler = [this](QAction* entry, void (TMainForm::*method)()) {
        connect(entry, &QAction::triggered, this,
                [this, method] { RunGuarded([this, method] { (this->*method)(); }); });
    };

    MainMenu1 = named(menuBar(), "MainMenu1");
    File1 = named(MainMenu1->addMenu(QStringLiteral("&File")), "File1");
    LoadTiles1 = named(File1->addAction(QStringLiteral("&Load Tileset...")), "LoadTiles1");
    LoadMap1 = named(File1->addAction(QStringLiteral("Load &Map...")), "LoadMap1");
    SaveAsTileset1 = named(File1->addAction(QStringLiteral("Save As &Tileset...")), "SaveAsTileset1");
    SaveAsMap1 = named(File1->addAction(QStringLiteral("Save &As Map...")), "SaveAsMap1");
    RecentFiles1 = named(File1->addMenu(QStringLiteral("&Recent Files")), "RecentFiles1");
    N2 = named(File1->addSeparator(), "N2");
    Settings1 = named(File1->addAction(QStringLiteral("S&ettings...")), "Settings1");
    N1 = named(File1->addSeparator(), "N1");
    Exit1 = named(File1->addAction(QStringLiteral("E&xit")), "Exit1");
    GameMenu = named(MainMenu1->addMenu(QStringLiteral("&Game Mode")), "GameMenu");
    ZoomMenu = named(MainMenu1->addMenu(QStringLiteral("&Zoom")), "ZoomMenu");
    View1 = named(MainMenu1->addMenu(QStringLiteral("&View")), "View1");
    View1->menuAction()->setVisible(false);
    Boundboxes1 = named(View1->addAction(QStringLiteral("&Boundboxes")), "Boundboxes1");
    About = named(MainMenu1->addAction(QStringLiteral("&About")), "About");
    LoadTiles1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_O));
    LoadMap1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    SaveAsTileset1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    SaveAsMap1->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S));
    Exit1->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Q));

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
    // Neither the scroll area nor its bars take the focus, which leaves the arrow and zoom keys to
    // the window's own keyPressEvent.
    ScrollBox->setFocusPolicy(Qt::NoFocus);
    // The contents keep their own size, so a map larger than the viewport is scrolled and not
    // squeezed into it.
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
    ScrollBox->viewport()->installEventFilter(this);  // Ctrl+wheel zooms around the mouse
    startHint_ = new QLabel(ScrollBox->viewport());
    startHint_->setObjectName(QStringLiteral("StartHint"));
    startHint_->setTextFormat(Qt::PlainText);
    // The hint lies over the map area, so mouse events have to pass through it.
    startHint_->setAttribute(Qt::WA_TransparentForMouseEvents);
    startHint_->move(StartHintMargin, StartHintMargin);
    ProgressBar = named(new TProgressBar(client), "ProgressBar");
    ProgressBar->setFixedHeight(ProgressBarHeight);
    CancelButton = named(new QPushButton(QStringLiteral("Cancel"), client), "CancelButton");
    CancelButton->setFocusPolicy(Qt::NoFocus);
    CancelButton->hide();
    // The button only raises a flag. Copying working_ means that a click outside a command leaves
    // no cancel pending for the next one.
    connect(CancelButton, &QPushButton::clicked, this, [this] { cancelRequested_ = working_; });
    auto* bottom = new QHBoxLayout;
    bottom->setSpacing(0);
    bottom->addWidget(ProgressBar, 1);
    bottom->addWidget(CancelButton);
    layout->addWidget(ScrollBox, 1);
    layout->addLayout(bottom);
    setCentralWidget(client);
    shownFile_ = new QLabel(statusBar());
    shownFile_->setObjectName(QStringLiteral("ShownFile"));
    shownFile_->setTextFormat(Qt::PlainText);
    statusBar()->addPermanentWidget(shownFile_);
    BuildChangesView();
    // The Zoom menu is built later, in FormCreate, so this call settles only the save entries;
    // FormCreate calls it again once the zoom group exists.
    UpdateCommands();
    BuildRecentFiles();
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
    // Set before BuildGameMenu, which checks the entry whose index equals CurrentGame.
    CurrentGame = 0;
    BuildGameMenu();
    BuildZoomMenu();
    UpdateCaption();
    UpdateStartHint();
    UpdateCommands();
    RefreshMarks();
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
        // The index travels in the entry's data, from which GameClick reads it back through Tag.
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
    // Above full size, after the divisors: tags -1 (2:1), -2 (4:1), -3 (8:1).
    ZoomMenu->addSeparator();
    for (std::int32_t j = -1; j >= LowestZoomIndex; --j) {
        // MagnifyFactors counts up from 0 while the tags count down from -1: tag -3 reads entry 2,
        // the 8:1 factor.
        auto* entry = new QAction(QStringLiteral("%1:1").arg(MagnifyFactors[static_cast<std::size_t>(-j - 1)]), this);
        entry->setCheckable(true);
        entry->setData(j);
        // Sharing one exclusive group with the divisors makes a choice on either side of the
        // separator uncheck the other.
        entry->setActionGroup(zoomGroup_);
        ZoomMenu->addAction(entry);
        connect(entry, &QAction::triggered, this, [this, entry] { RunGuarded([this, entry] { ZoomClick(entry); }); });
    }
}

// Searches by tag because an entry's place in the group is not its zoom index: the negative tags
// come after the divisors. Gives null for an index without an entry.
QAction* TMainForm::ZoomEntry(std::int32_t index) const
{
    for (QAction* entry : zoomGroup_->actions())
        if (Tag(entry) == index)
            return entry;
    return nullptr;
}

void TMainForm::UpdateCaption()
{
    const TGameInfo* game = CurrentProfile();
    const std::string program = std::string("Tesselvar ") + ProgramVersion;
    setWindowTitle(QString::fromStdString(game ? program + " - " + game->Name + " Mode" : program));
}

void TMainForm::UpdateStartHint()
{
    const std::string text = GameCount > 0
                                 ? "Choose a game under Game Mode, then File > Load Tileset..."
                                 : "Add a game to " + iniFileName_ + ", or show a picture with File > Load Map...";
    startHint_->setText(QString::fromStdString(text));
    // The label is in no layout, so it has to be fitted to each new text here.
    startHint_->adjustSize();
    startHint_->setVisible(MapImage->Picture().Empty());
}

void TMainForm::GameClick(QAction* sender)
{
    // A click has already checked the entry, but a direct call has not. setChecked does not emit
    // triggered, so the handler is not entered again.
    sender->setChecked(true);
    CurrentGame = Tag(sender);
    UpdateCaption();
    RefreshMarks();
}

void TMainForm::ZoomClick(QAction* sender) { SetZoom(Tag(sender)); }

void TMainForm::SetZoom(std::int32_t index)
{
    // An index out of range is ignored, which lets FormKeyPress step past either end without a
    // check of its own.
    if (index < LowestZoomIndex || index > HighestZoomIndex)
        return;
    std::int64_t width = 0;
    std::int64_t height = 0;
    // With a profile the full size is the game's map in pixels, whatever the picture measures: 100
    // tiles of 32 pixels give 3200. The product is taken in 64 bits so that large settings do not
    // overflow. With neither profile nor raster both extents stay 0.
    if (const TGameInfo* game = CurrentProfile()) {
        width = static_cast<std::int64_t>(game->MapWidth) * game->TileSize;
        height = static_cast<std::int64_t>(game->MapHeight) * game->TileSize;
    } else if (const RasterHandle& raster = MapImage->Picture().Bitmap()) {
        // Without a profile the picture's own size is the full size.
        width = raster->Width;
        height = raster->Height;
    }
    // Width first, then height, each keeping the other: the view is resized as two property changes.
    MapImage->SetSize(ExtentAtZoom(width, index), MapImage->height());
    MapImage->SetSize(MapImage->width(), ExtentAtZoom(height, index));
    ZoomIndex = index;
    // The result is used without a null check, so the Zoom menu must already be built and have an
    // entry for each index that the range check lets through.
    ZoomEntry(index)->setChecked(true);
}

void TMainForm::FormKeyPress(QChar key)
{
    // UpdateCommands enables the group only while a picture is shown, so the zoom keys follow the
    // same rule as the menu.
    if (!zoomGroup_->isEnabled())
        return;
    // A lower index is a larger view: from 0, plus goes to -1, which is 2:1. The equals sign is
    // accepted because many keyboards have plus on the same key with Shift.
    if (key == QLatin1Char('+') || key == QLatin1Char('='))
        SetZoom(ZoomIndex - 1);
    else if (key == QLatin1Char('-'))
        SetZoom(ZoomIndex + 1);
}

void TMainForm::keyPressEvent(QKeyEvent* event)
{
    // Esc during a command only raises the flag, as the Cancel button does, and goes no further.
    // Without a running command it is handled like other keys.
    if (working_ && event->key() == Qt::Key_Escape) {
        cancelRequested_ = true;
        return;
    }
    if (ScrollKey(event))
        return;
    const QString text = event->text();
    // Keys that produce no text go on to the base class; the rest are treated as characters and
    // end here.
    if (text.isEmpty()) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    for (const QChar key : text)
        RunGuarded([this, key] { FormKeyPress(key); });
}

// RunGuarded calls this from its catch blocks and is itself noexcept, so an exception escaping
// from here would end the program.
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
    // The detail about the settings file, when there is one, becomes a second line of the same
    // message.
    const std::string detail = SettingsFileDetail(iniFileName_);
    services_->ShowMessage(this, NoGameMessage(iniFileName_) + (detail.empty() ? "" : "\r\n" + detail));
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
    // Load Map passes null here, which lets go of the raster kept from an earlier Load Tileset.
    MapBitmap = std::move(mapBitmap);
    // Top, then left, as two moves (the view may have been scrolled on either axis).
    MapImage->SetTopLeft(MapImage->x(), 0);
    MapImage->SetTopLeft(0, 0);
    ScrollBox->horizontalScrollBar()->setValue(0);
    ScrollBox->verticalScrollBar()->setValue(0);
    // This has to come after SetPicture, because without a profile SetZoom takes the full size
    // from the picture now shown.
    SetZoom(0);
    startHint_->setVisible(MapImage->Picture().Empty());
    UpdateCommands();
}

void TMainForm::UpdateCommands()
{
    const bool shown = !MapImage->Picture().Empty();
    SaveAsTileset1->setEnabled(shown);
    SaveAsMap1->setEnabled(shown);
    if (zoomGroup_)
        zoomGroup_->setEnabled(shown);
}

// The first use for a game creates an empty entry, so the reference can be read or assigned at
// once. Without a profile the files are kept under the empty name.
std::string& TMainForm::RememberedFile(std::map<std::string, std::string>& files)
{
    const TGameInfo* game = CurrentProfile();
    return files[game ? game->Name : std::string()];
}

std::string TMainForm::DialogStart(std::map<std::string, std::string>& files)
{
    const TGameInfo* game = CurrentProfile();
    const std::string& last = RememberedFile(files);
    // The remembered file comes first, then the last dialog folder, then the game's path. The
    // map's address tells which pair of dialogs is asking, so files must be the member itself and
    // not a copy.
    return StartName(last.empty() ? LastDialogFolder(&files == &tilesetFiles_) : last,
                     game ? game->Path : std::string());
}

void TMainForm::ShowFileName(const std::string& fileName)
{
    shownFile_->setText(QString::fromStdString(FileNameOnly(fileName)));
    shownFile_->setToolTip(QString::fromStdString(fileName));
}

void TMainForm::TellFindings(const std::vector<LoadFinding>& findings)
{
    // Each finding goes into line, joined by spaces; only those flagged Message also go into
    // message, one per row. Three findings with one flagged put three texts in the status bar and
    // one in the box. With none, the bar is cleared of older text.
    std::string line;
    std::string message;
    for (const LoadFinding& finding : findings) {
        line += (line.empty() ? "" : " ") + finding.Text;
        if (finding.Message)
            message += (message.empty() ? "" : "\r\n") + finding.Text;
    }
    if (line.empty())
        statusBar()->clearMessage();
    else
        statusBar()->showMessage(QString::fromStdString(line));
    if (!message.empty())
        services_->ShowMessage(this, message);
}

void TMainForm::LoadTiles1Click()
{
    if (!RequireProfile() || !OpenDialog.Execute(DialogStart(tilesetFiles_)))
        return;
    OpenTileset(OpenDialog.FileName);
}

void TMainForm::OpenTileset(const std::string& fileName)
{
    // Checked here as well as in LoadTiles1Click, since this method can be called without the
    // dialog and dereferences the profile below.
    if (!RequireProfile())
        return;
    std::vector<LoadFinding> findings;
    {
        BusyCursor busy;
        const std::optional<ConversionPlan> plan = PlanOrMessage(*CurrentProfile(), Direction::TilesToMap);
        if (!plan)
            return;
        RasterHandle mapBitmap;
        FirstMessageOnly messages(*services_, this, plan->Profile());
        Picture picture;
        {
            // Only the conversion runs as work. If it throws, ShowNewMap is not reached and the
            // previous map stays.
            Work work(*this);
            picture = TilesToMap(*plan, fileName, mapBitmap, *ProgressBar, messages);
        }
        ShowNewMap(std::move(picture), std::move(mapBitmap));
        // The name is remembered and listed only after the conversion succeeded, so a failed or
        // cancelled load does not change where the next dialog starts.
        RememberedFile(tilesetFiles_) = fileName;
        ShowFileName(fileName);
        NoteRecentFile(fileName, true);
        FollowMapFile({});
        try {
            findings = TilesetLoadFindings(plan->Profile(), LookAtFile(fileName), plan->IndexFile());
        } catch (const Error&) {
            // The files changed since the map was built from them: the map stands, without findings.
        }
    }
    // Told outside the block, after BusyCursor has been destroyed, since a message box may wait
    // for the user.
    TellFindings(findings);
    RefreshMarks();
}

void TMainForm::LoadMap1Click()
{
    if (!OpenDialog.Execute(DialogStart(mapFiles_)))
        return;
    OpenMap(OpenDialog.FileName);
}

void TMainForm::OpenMap(const std::string& fileName)
{
    BusyCursor busy;
    Picture picture;
    {
        // The picture is read completely before ShowNewMap, so an error or a cancel leaves the old
        // one on screen. No profile is needed on this path.
        Work work(*this);
        picture = LoadPictureInBands(fileName, *ProgressBar);
    }
    ShowNewMap(std::move(picture), nullptr);
    RememberedFile(mapFiles_) = fileName;
    ShowFileName(fileName);
    NoteRecentFile(fileName, false);
    statusBar()->clearMessage();
    FollowMapFile(fileName);
    RefreshMarks();
}

bool TMainForm::RefuseProtectedFile(const std::string& fileName)
{
    // The text doubles as the verdict: empty means that the save may go on.
    const std::string refusal = RefusedSaveMessage(fileName, iniFileName_, CurrentProfile());
    if (!refusal.empty())
        services_->ShowMessage(this, refusal);
    return !refusal.empty();
}

void TMainForm::SaveAsTileset1Click()
{
    // Refusals and questions come before MapToTiles is given the file name, so each of them can
    // still end the command with the target untouched by it.
    if (!RequireProfile() || !SaveDialog.Execute(DialogStart(tilesetFiles_)) ||
        RefuseProtectedFile(SaveDialog.FileName))
        return;
    const std::optional<ConversionPlan> plan = PlanOrMessage(*CurrentProfile(), Direction::MapToTiles);
    if (!plan)
        return;
    // This refers into plan, which therefore has to live until the save is over.
    const TGameInfo& game = plan->Profile();
    if (!GoOn(MapSizeMismatch(game, SizeOf(MapImage->Picture()))) || !GoOn(TilesetOverOther(game, SaveDialog.FileName)))
        return;
    BaseTileset base;
    {
        BusyCursor busy;
        // The existing tileset is fetched before the save, because MapToTiles is given the same
        // file name as its target.
        base = ExistingTileset(game, SaveDialog.FileName);
    }
    // True means that the save was made or cancelled there, so the ordinary save below must not
    // run as well.
    if (SaveWithNewTiles(*plan, base, SaveDialog.FileName)) {
        RefreshMarks();
        return;
    }
    SaveReport report;
    {
        BusyCursor busy;
        FirstMessageOnly messages(*services_, this, game);
        Work work(*this);
        report = MapToTiles(*plan, MapImage->Picture(), SaveDialog.FileName, base, *ProgressBar, messages);
    }
    RememberedFile(tilesetFiles_) = SaveDialog.FileName;
    NoteRecentFile(SaveDialog.FileName, true);
    RefreshMarks();
    // An empty report shows nothing. The CSV text is passed only when there are conflicts;
    // otherwise an empty string takes its place.
    if (!report.Empty())
        services_->ShowSaveReport(this, ReportMessage(report), report.Conflicts.empty() ? "" : ReportCsv(report));
}

void TMainForm::SaveAsMap1Click()
{
    if (!SaveDialog.Execute(DialogStart(mapFiles_)) || RefuseProtectedFile(SaveDialog.FileName))
        return;
    // The menu entry is greyed out without a picture, but a direct call is not stopped by that, so
    // emptiness is tested here too.
    if (MapImage->Picture().Empty() ||
        !GoOn(MapOverTileset(CurrentProfile(), SaveDialog.FileName, SizeOf(MapImage->Picture()))))
        return;
    BusyCursor busy;
    {
        Work work(*this);
        SavePictureInBands(MapImage->Picture(), SaveDialog.FileName, *ProgressBar);
    }
    RememberedFile(mapFiles_) = SaveDialog.FileName;
    ShowFileName(SaveDialog.FileName);
    NoteRecentFile(SaveDialog.FileName, false);
    // Followed only once the write has finished, so the file is complete by then. The shown
    // picture has not changed, so the marks are not worked out again.
    FollowMapFile(SaveDialog.FileName);
}

void TMainForm::Settings1Click()
{
    EditSettings();
    // The marks depend on the game's settings, which may have been edited just before.
    RefreshMarks();
}

// Closing this way passes through closeEvent, just as the window's own close button does.
void TMainForm::Exit1Click() { close(); }

}  // namespace tesselvar

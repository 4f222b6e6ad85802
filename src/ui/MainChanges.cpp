// The save's marks over the map: View > Show Changes, Compare With Tileset..., the next
// and previous marked cell, the totals and the cell under the mouse in the status bar,
// and the side panel of the cell chosen. The marks are worked out by the same cut as
// Save As Tileset (PlanSaveMarks), on a thread of its own.
#include "conversion/CellUnderMouse.h"
#include "conversion/IndexTable.h"
#include "profiles/GameTable.h"
#include "ui/ChangesPanel.h"
#include "ui/Main.h"
#include "ui/MarksWorker.h"

#include <QAction>
#include <QKeySequence>
#include <QLabel>
#include <QMenu>
#include <QScrollArea>
#include <QStatusBar>
#include <QTimer>

namespace tesselvar {

namespace {

// Milliseconds between two looks at the worker's position. The window's own timer polls the worker
// at this pace, so the worker's thread never has to touch the bar.
constexpr int ProgressEveryMs = 50;

// The status bar has room for one line, so an error text of "a", a line break and "b" is shown as
// "a - b".
QString OneLine(const std::string& text) { return QString::fromStdString(text).replace(QLatin1Char('\n'), " - "); }

}  // namespace

// Makes the actions, the side panel, the status bar labels, the worker and its timer. It has to
// run before the first RefreshMarks, which uses them without asking whether they exist; only
// MarksRunning and StopMarks allow for a missing worker. The View menu, MapImage and ProgressBar
// must already be there.
void TMainForm::BuildChangesView()
{
    // The View menu shows now; its bound box entry stays out of reach, as before.
    View1->menuAction()->setVisible(true);
    Boundboxes1->setVisible(false);
    const auto named = [](QAction* action, const char* name) {
        action->setObjectName(QString::fromLatin1(name));
        return action;
    };
    ShowChanges1 = named(View1->addAction(QStringLiteral("Show &Changes")), "ShowChanges1");
    ShowChanges1->setCheckable(true);
    ShowChanges1->setChecked(true);
    ShowChanges1->setShortcut(QKeySequence(Qt::Key_C));
    CompareWithTileset1 = named(View1->addAction(QStringLiteral("Compare &With Tileset...")), "CompareWithTileset1");
    // Which answer to Save As Tileset's question the marks show: new tiles for painted cells
    // that share a tile, or their tiles changed everywhere.
    PreviewNewTiles1 = named(View1->addAction(QStringLiteral("Preview With New &Tiles")), "PreviewNewTiles1");
    PreviewNewTiles1->setCheckable(true);
    PreviewNewTiles1->setChecked(true);
    NextChange1 = named(View1->addAction(QStringLiteral("&Next Change")), "NextChange1");
    NextChange1->setShortcut(QKeySequence(Qt::Key_N));
    PreviousChange1 = named(View1->addAction(QStringLiteral("&Previous Change")), "PreviousChange1");
    PreviousChange1->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_N));
    connect(ShowChanges1, &QAction::triggered, this, [this] { RunGuarded([this] { ShowChanges1Click(); }); });
    // The save rule is read from this entry only when a run starts, so a change of the tick needs
    // a whole new run.
    connect(PreviewNewTiles1, &QAction::triggered, this, [this] { RunGuarded([this] { RefreshMarks(); }); });
    connect(CompareWithTileset1, &QAction::triggered, this,
            [this] { RunGuarded([this] { CompareWithTileset1Click(); }); });
    connect(NextChange1, &QAction::triggered, this, [this] { RunGuarded([this] { GoToChange(false); }); });
    connect(PreviousChange1, &QAction::triggered, this, [this] { RunGuarded([this] { GoToChange(true); }); });

    ChangesPane = new ChangesPanel(this);
    addDockWidget(Qt::RightDockWidgetArea, ChangesPane);
    ChangesPane->hide();
    // A cell picked in the panel takes the same way as a click on the map, through ChooseCell, so
    // the map and the panel keep showing the same cell.
    ChangesPane->CellChosen = [this](CellAt cell) { RunGuarded([this, cell] { ChooseCell(cell); }); };

    totals_ = new QLabel(statusBar());
    totals_->setObjectName(QStringLiteral("ChangeTotals"));
    totals_->setTextFormat(Qt::PlainText);
    underMouse_ = new QLabel(statusBar());
    underMouse_->setObjectName(QStringLiteral("UnderMouse"));
    underMouse_->setTextFormat(Qt::PlainText);
    // Both stay in view while a message shows.
    statusBar()->addPermanentWidget(underMouse_);
    statusBar()->addPermanentWidget(totals_);

    marksWorker_ = new MarksWorker([this](std::shared_ptr<const SaveMarks> marks,
                                          const std::string& error) { MarksDone(std::move(marks), error); },
                                   this);
    marksProgress_ = new QTimer(this);
    connect(marksProgress_, &QTimer::timeout, this, [this] {
        // The range is kept from being empty and the value inside it: a maximum of 0 with position
        // 5 is shown as 1 of 1.
        ProgressBar->setMaximum(std::max(marksWorker_->Maximum(), 1));
        ProgressBar->setValue(std::min(marksWorker_->Position(), ProgressBar->maximum()));
    });
    MapImage->Hovered = [this](QPoint pixel) { HoverAt(pixel); };
    MapImage->Clicked = [this](QPoint pixel) {
        const TGameInfo* game = CurrentProfile();
        // Whole division turns the pixel into a cell: with 16-pixel tiles, pixel (35, 20) is
        // column 2, row 1. Negative pixels are refused first because division rounds towards zero,
        // so -5 would land in column 0. The right and lower bounds are left to ChooseCell.
        if (game && game->TileSize > 0 && pixel.x() >= 0 && pixel.y() >= 0)
            RunGuarded(
                [this, cell = CellAt{pixel.x() / game->TileSize, pixel.y() / game->TileSize}] { ChooseCell(cell); });
    };
}

bool TMainForm::MarksRunning() const { return marksWorker_ && marksWorker_->Running(); }

// Ends the run and the polling together, so that the timer does not go on moving a bar that
// another command may use.
void TMainForm::StopMarks()
{
    if (!marksWorker_)
        return;
    marksWorker_->Stop();
    marksProgress_->stop();
}

// A file chosen with Compare With Tileset wins over the tileset remembered from loading or saving.
// Choices are kept by game name, so one game's choice does not reach another. An empty result
// means there is nothing to compare with.
std::string TMainForm::MarksBaseFile()
{
    const TGameInfo* game = CurrentProfile();
    if (!game)
        return {};
    const auto chosen = compareFiles_.find(game->Name);
    if (chosen != compareFiles_.end() && !chosen->second.empty())
        return chosen->second;
    return RememberedFile(tilesetFiles_);
}

// Throws away the present marks and starts working out new ones; the result arrives later, in
// MarksDone. Call it after any change of picture, game, base file or save rule. Standard
// exceptions end here as a status bar message, because callers such as ReloadMap call it with no
// handler of their own around it.
void TMainForm::RefreshMarks()
{
    try {
        // The old run is stopped before its marks and base are dropped, and the image is handed a
        // null too, so that marks of an earlier picture do not stay on it. chosen_ is kept on
        // purpose: MarksDone selects that cell again.
        StopMarks();
        marks_.reset();
        marksBase_ = {};
        MapImage->SetMarks(nullptr, 0);
        totals_->clear();
        const TGameInfo* game = CurrentProfile();
        const RasterHandle raster = MapImage->Picture().Bitmap();
        const std::string baseFile = MarksBaseFile();
        std::string why;
        std::optional<ConversionPlan> plan;
        // The first reason that applies is the one told. The plan is made in the last test, so an
        // empty reason also means that plan holds a value, which the code below relies on.
        if (!game)
            why = "no game chosen";
        else if (!raster || raster->Empty())
            why = "no map shown";
        else if (baseFile.empty())
            why = "no tileset to compare with: load or save one, or use Compare With Tileset...";
        else if (!(plan = PlanConversion(*game, Direction::MapToTiles)))
            why = "the game's index table is missing";
        if (why.empty()) {
            try {
                marksBase_ = RequiredTileset(*game, baseFile);
            } catch (const Error&) {
                // What is wrong with it was told when it was loaded or chosen.
                why = FileNameOnly(baseFile) + " is not a tileset of the game";
            }
        }
        ShowChanges1->setEnabled(why.empty());
        // Menu texts take a single & as the mark of a shortcut letter, so it is doubled: "a&b.bmp"
        // goes in as "a&&b.bmp".
        ShowChanges1->setText(
            why.empty() ? QStringLiteral("Show &Changes (over %1)")
                              .arg(QString::fromStdString(FileNameOnly(baseFile)).replace('&', "&&"))
                        : QStringLiteral("Show Changes (off: %1)").arg(QString::fromStdString(why).replace('&', "&&")));
        // Both stay off until MarksDone has found at least one marked cell.
        NextChange1->setEnabled(false);
        PreviousChange1->setEnabled(false);
        if (!why.empty() || !ShowChanges1->isChecked()) {
            ChangesPane->Clear();
            ChangesPane->hide();
            return;
        }
        PreviewNewTiles1->setEnabled(plan->Indexed());
        marksWorker_->Start(*plan, raster, marksBase_,
                            PreviewNewTiles1->isChecked() ? SaveRule::NewTiles : SaveRule::ChangeSharedTiles);
        marksProgress_->start(ProgressEveryMs);
        totals_->setText(QStringLiteral("Working out the changes..."));
    } catch (const std::exception& error) {
        statusBar()->showMessage(OneLine(ErrorText(error)));
    }
}

// Takes the worker's result: either an error text, or marks that must not be null, as they are
// used without a test.
void TMainForm::MarksDone(std::shared_ptr<const SaveMarks> marks, const std::string& error)
{
    marksProgress_->stop();
    // While another command works, the bar shows that command's progress and is left alone.
    if (!working_)
        ProgressBar->SetPosition(0);
    if (!error.empty()) {
        totals_->clear();
        statusBar()->showMessage(QStringLiteral("The changes could not be worked out: ") + OneLine(error));
        return;
    }
    marks_ = std::move(marks);
    const TGameInfo* game = CurrentProfile();
    MapImage->SetMarks(marks_, game ? game->TileSize : 0);
    totals_->setText(QString::fromStdString(MarksTotals(*marks_)));
    NextChange1->setEnabled(!marks_->Marked.empty());
    PreviousChange1->setEnabled(!marks_->Marked.empty());
    // A cell chosen before the run is shown again with the new marks if it still lies on the map.
    // Otherwise the panel shows only when something is marked.
    if (chosen_ && marks_->Inside(chosen_->Column, chosen_->Row))
        ChooseCell(*chosen_);
    else
        ChangesPane->setVisible(!marks_->Marked.empty());
}

void TMainForm::ShowChanges1Click()
{
    // Switching the marks off forgets the chosen cell, and the empty value passed on takes the
    // choice off the image as well.
    if (!ShowChanges1->isChecked())
        chosen_.reset();
    MapImage->SetChosen(chosen_);
    RefreshMarks();
}

void TMainForm::CompareWithTileset1Click()
{
    // The profile is required first, since the start folder of the dialog is read from it.
    if (!RequireProfile() || !CompareDialog.Execute(StartName(MarksBaseFile(), CurrentProfile()->Path)))
        return;
    // Read here, so that a file that is not the game's tileset is told at once.
    RequiredTileset(*CurrentProfile(), CompareDialog.FileName);
    // Reached only if the file was read: a throw above leaves the earlier choice in place.
    compareFiles_[CurrentProfile()->Name] = CompareDialog.FileName;
    // RefreshMarks would stop early with the entry unticked. setChecked does not emit triggered,
    // so ShowChanges1Click does not run and the marks are started once.
    ShowChanges1->setChecked(true);
    RefreshMarks();
}

void TMainForm::GoToChange(bool backwards)
{
    if (!marks_)
        return;
    // With no cell chosen, the search starts from (-1, -1), a place outside the map. The result is
    // an index into Marked, not a cell.
    const std::optional<std::size_t> next = NextMarked(*marks_, chosen_.value_or(CellAt{-1, -1}), backwards);
    if (next)
        ChooseCell(marks_->Marked[*next].Cell);
}

// Clicks, the panel, next and previous, and a finished run all choose a cell here. Without marks,
// or with a cell off the map, nothing happens and the earlier choice stays.
void TMainForm::ChooseCell(CellAt cell)
{
    const TGameInfo* game = CurrentProfile();
    const RasterHandle& raster = MapImage->Picture().Bitmap();
    if (!game || !raster || !marks_ || !marks_->Inside(cell.Column, cell.Row))
        return;
    chosen_ = cell;
    MapImage->SetChosen(cell);
    const Raster* base = BaseRaster(marksBase_, *game);
    ChangesPane->ShowCell(marks_.get(), *raster, base, game->TileSize, game->TilesWidth, cell);
    ChangesPane->show();
    // CellRect counts from the image's corner; adding the image's position gives the place within
    // its parent, which is what scrolling goes by. The margins are at least 50 pixels: a 16-pixel
    // cell gets 50, a 64-pixel cell gets 64, so a large cell is not left half outside the view.
    const QRect r = MapImage->CellRect(cell).translated(MapImage->pos());
    ScrollBox->ensureVisible(r.center().x(), r.center().y(), std::max(r.width(), 50), std::max(r.height(), 50));
}

void TMainForm::HoverAt(QPoint pixel)
{
    const TGameInfo* game = CurrentProfile();
    const RasterHandle& raster = MapImage->Picture().Bitmap();
    if (!game || !raster) {
        underMouse_->clear();
        return;
    }
    // Works without marks too: while they are off or still being worked out, a null pointer is
    // passed for them.
    underMouse_->setText(
        QString::fromStdString(CellUnderMouse(*raster, game->TileSize, marks_.get(), pixel.x(), pixel.y())));
}

}  // namespace tesselvar

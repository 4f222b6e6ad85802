// The main window: menus, the four File commands, game choice, zoom and the map view.
#pragma once

#include "conversion/BaseTileset.h"
#include "conversion/Cancelled.h"
#include "conversion/ConversionPlan.h"
#include "conversion/PictureFit.h"
#include "conversion/SaveMarks.h"
#include "conversion/TileGrid.h"
#include "platform/Errors.h"
#include "platform/Raster.h"
#include "profiles/GameInfo.h"
#include "ui/FileDialog.h"
#include "ui/MapImage.h"
#include "ui/ProgressBar.h"
#include "ui/UiServices.h"
#include "ui/Zoom.h"

#include <QMainWindow>

#include <cstdint>
#include <exception>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <vector>

class QAction;
class QLabel;
class QActionGroup;
class QCloseEvent;
class QDragEnterEvent;
class QDropEvent;
class QPushButton;
class QMenu;
class QMenuBar;
class QScrollArea;
class QWheelEvent;
class QTimer;

namespace tesselvar {

class ChangesPanel;
class MapFileWatch;
class MarksWorker;

class TMainForm : public QMainWindow {
    Q_OBJECT
public:
    // services answers the dialogs and shows the messages; iniFileName empty: IniFileName().
    explicit TMainForm(UiServices& services, std::string iniFileName = {}, QWidget* parent = nullptr);
    ~TMainForm() override;

    // Components, in declaration order.
    QMenuBar* MainMenu1 = nullptr;
    QMenu* File1 = nullptr;
    QAction* LoadTiles1 = nullptr;
    QAction* LoadMap1 = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit1 = nullptr;
    TFileDialog OpenDialog;
    TFileDialog SaveDialog;
    QAction* SaveAsTileset1 = nullptr;
    QAction* SaveAsMap1 = nullptr;
    QMenu* RecentFiles1 = nullptr;  // MainRecentFiles.cpp
    QScrollArea* ScrollBox = nullptr;
    TMapImage* MapImage = nullptr;
    TProgressBar* ProgressBar = nullptr;
    QMenu* ZoomMenu = nullptr;
    QMenu* View1 = nullptr;
    QAction* Boundboxes1 = nullptr;
    QAction* About = nullptr;
    QMenu* GameMenu = nullptr;
    QAction* N2 = nullptr;
    QAction* Settings1 = nullptr;
    // The save's marks over the map (MainChanges.cpp).
    QAction* ShowChanges1 = nullptr;
    QAction* CompareWithTileset1 = nullptr;
    QAction* PreviewNewTiles1 = nullptr;
    QAction* NextChange1 = nullptr;
    QAction* PreviousChange1 = nullptr;
    ChangesPanel* ChangesPane = nullptr;
    TFileDialog CompareDialog;

    // Handlers. The menus and keys run them through RunGuarded.
    void FormCreate();
    void FormDestroy();
    void LoadTiles1Click();
    void LoadMap1Click();
    void SaveAsTileset1Click();
    void SaveAsMap1Click();
    void Settings1Click();
    void Exit1Click();
    void GameClick(QAction* sender);
    void ZoomClick(QAction* sender);
    void FormKeyPress(QChar key);
    void Boundboxes1Click();          // MainBoundboxes.cpp
    void AboutClick();                // MainAbout.cpp
    void ShowChanges1Click();         // MainChanges.cpp
    void CompareWithTileset1Click();  // MainChanges.cpp
    void GoToChange(bool backwards);  // MainChanges.cpp

    // The marks of what Save As Tileset would do with the shown map, worked out again over
    // the game's base (MainChanges.cpp); none while they are off or being worked out.
    void RefreshMarks();
    const std::shared_ptr<const SaveMarks>& Marks() const { return marks_; }
    bool MarksRunning() const;
    // The tileset the marks compare with: the one Compare With Tileset... chose for the
    // game, else the one the game last loaded or saved; empty: none.
    std::string MarksBaseFile();
    // The map file followed on disk, read again when another program saves it (MainFollow.cpp).
    const std::string& FollowedFile() const;

    // A picture named on the command line, dropped on the window or chosen from Recent
    // Files (MainOpenFile.cpp): opened as the current game's tileset when it has the
    // tileset's size in pixels, otherwise as a map picture.
    void OpenFile(const std::string& fileName);
    void OpenTileset(const std::string& fileName);
    void OpenMap(const std::string& fileName);
    // The command line's game (empty: the first) and file (empty: none).
    void StartWith(const std::string& gameName, const std::string& fileName);
    // Selects the game of that name (ASCII letter case ignored); false when there is none.
    bool SelectGame(const std::string& name);
    // Opens Recent Files' entry of that place: its game, then the file as it was opened.
    void RecentFileClick(int index);  // MainRecentFiles.cpp

    void UpdateCaption();
    void SetZoom(std::int32_t index);
    void EditSettings();  // MainSettings.cpp

    // The selected entry of ZoomFactors.
    std::int32_t ZoomIndex = 0;
    // The raster of the map the latest Load Tileset built, or none.
    RasterHandle MapBitmap;

    UiServices& Services() { return *services_; }
    const std::string& SettingsFileName() const { return iniFileName_; }

    // Runs one handler body; an error ends it and is shown in the default error report.
    // While a command works, the events it lets through run no other handler.
    template <class Body>
    void RunGuarded(Body&& body) noexcept
    {
        if (working_)
            return;
        try {
            body();
        } catch (const Cancelled&) {
            ReportCancelled();
        } catch (const std::bad_alloc&) {
            ReportError(Messages::OutOfMemory);
        } catch (const std::exception& error) {
            ReportError(ErrorText(error));
        } catch (...) {
            ReportError("");
        }
    }

    // The menu entry's index in its menu, held as its tag.
    static int Tag(const QAction* entry);

    // The Cancel button beside the progress bar, shown while a command works.
    QPushButton* CancelButton = nullptr;
    bool Working() const { return working_; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;                // MainWork.cpp
    bool eventFilter(QObject* watched, QEvent* event) override;  // MainMenuKeys.cpp
    void dragEnterEvent(QDragEnterEvent* event) override;        // MainOpenFile.cpp
    void dropEvent(QDropEvent* event) override;

private:
    void CreateComponents();
    void BuildGameMenu();
    void BuildZoomMenu();
    // Recent Files from the user's preferences; a file opened or saved goes on top of it.
    void BuildRecentFiles();  // MainRecentFiles.cpp
    void NoteRecentFile(const std::string& fileName, bool asTileset);
    // The folder each pair of dialogs was last in (a name ending in the separator), from the preferences.
    std::string LastDialogFolder(bool tilesetDialogs) const;
    // The dropped files and folders: one file is opened, anything else is said what is accepted.
    void DropPaths(const std::vector<std::string>& paths, bool allLocal);  // MainOpenFile.cpp
    void ReportError(const std::string& message) noexcept;
    // Long work (MainWork.cpp): the window repaints and takes Esc and the Cancel button,
    // and nothing else, from the first step to the last; Cancelled stops it.
    class Work {
    public:
        explicit Work(TMainForm& form);
        ~Work();
        Work(const Work&) = delete;
        Work& operator=(const Work&) = delete;

    private:
        TMainForm& form_;
    };
    void Pump();
    void ReportCancelled() noexcept;
    void ReleaseMapBitmap() { MapBitmap.reset(); }
    void ShowNewMap(Picture picture, RasterHandle mapBitmap);
    bool RequireProfile();
    // The plan of a conversion with the profile; nothing, after the missing-index message, when its table is not there.
    std::optional<ConversionPlan> PlanOrMessage(const TGameInfo& game, Direction direction);
    // True, after a message, when a save to fileName would replace the settings file or the index table.
    bool RefuseProtectedFile(const std::string& fileName);
    // Save As Tileset over a base of an indexed game whose painted cells share tiles
    // with other cells: asks whether they get new tiles (MainNewTiles.cpp). True when
    // the save was made or cancelled there; false to save as before.
    bool SaveWithNewTiles(const ConversionPlan& plan, const BaseTileset& base, const std::string& fileName);
    // The line that tells what to do first, shown while no picture is.
    void UpdateStartHint();
    // The keyboard's way into the menus: the File menu opens, or an open menu closes.
    void ToggleFileMenu();
    // The Zoom menu's entry for a zoom index.
    QAction* ZoomEntry(std::int32_t index) const;
    // Arrows, Page Up/Down, Home and End scroll the map; true when the key was one of them.
    bool ScrollKey(QKeyEvent* event);  // MainView.cpp
    // Ctrl+wheel over the map: one zoom step, the point under the mouse kept in place.
    bool WheelZoom(QWheelEvent* event);  // MainView.cpp
    // The saves and the zoom act only on a shown map: greyed out while there is none.
    void UpdateCommands();
    // The file each pair of commands last loaded or saved for the current game, and where
    // their dialogs open: on it, else in the game's folder.
    std::string& RememberedFile(std::map<std::string, std::string>& files);
    std::string DialogStart(std::map<std::string, std::string>& files);
    // Shows what a loaded tileset does not fit: all in the status bar, the weightier in a message.
    void TellFindings(const std::vector<LoadFinding>& findings);
    // The shown file's name, in the status bar.
    void ShowFileName(const std::string& fileName);
    // The save's marks (MainChanges.cpp).
    void BuildChangesView();
    void MarksDone(std::shared_ptr<const SaveMarks> marks, const std::string& error);
    void HoverAt(QPoint pixel);
    void ChooseCell(CellAt cell);
    void StopMarks();
    // Following the map's file (MainFollow.cpp).
    void FollowMapFile(const std::string& fileName);
    void ReloadMap(const std::string& fileName);
    // Asks before a finding's file is destroyed; true to go on (nothing found, or Yes).
    template <class Finding>
    bool GoOn(const std::optional<Finding>& finding)
    {
        return !finding || services_->Ask(this, finding->Question());
    }

    UiServices* services_;
    std::string iniFileName_;
    QActionGroup* gameGroup_ = nullptr;
    QActionGroup* zoomGroup_ = nullptr;
    bool created_ = false;
    QLabel* startHint_ = nullptr;
    bool altAlone_ = false;                            // Alt is down and no other key or button has been pressed since
    std::map<std::string, std::string> tilesetFiles_;  // by game name
    std::map<std::string, std::string> mapFiles_;
    QLabel* shownFile_ = nullptr;
    bool working_ = false;
    bool cancelRequested_ = false;
    // The save's marks and where they come from.
    std::shared_ptr<const SaveMarks> marks_;
    BaseTileset marksBase_;
    std::map<std::string, std::string> compareFiles_;  // by game name
    MarksWorker* marksWorker_ = nullptr;
    QTimer* marksProgress_ = nullptr;
    QLabel* totals_ = nullptr;
    QLabel* underMouse_ = nullptr;
    std::optional<CellAt> chosen_;
    bool restartMarks_ = false;  // work stopped the marks: they start again after it
    MapFileWatch* mapWatch_ = nullptr;
};

// The one main window.
extern TMainForm* MainForm;

}  // namespace tesselvar

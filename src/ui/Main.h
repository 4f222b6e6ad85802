// The main window: menus, the four File commands, game choice, zoom and the map view.
#pragma once

#include "conversion/ConversionPlan.h"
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
#include <new>
#include <optional>
#include <string>

class QAction;
class QLabel;
class QActionGroup;
class QMenu;
class QMenuBar;
class QScrollArea;

namespace tesselvar {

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
    void Boundboxes1Click();  // MainBoundboxes.cpp
    void AboutClick();        // MainAbout.cpp

    void UpdateCaption();
    void SetZoom(std::int32_t index);
    void EditSettings();      // MainSettings.cpp

    // The selected entry of ZoomFactors.
    std::int32_t ZoomIndex = 0;
    // The raster of the map the latest Load Tileset built, or none.
    RasterHandle MapBitmap;

    UiServices& Services() { return *services_; }
    const std::string& SettingsFileName() const { return iniFileName_; }

    // Runs one handler body; an error ends it and is shown in the default error report.
    template <class Body>
    void RunGuarded(Body&& body) noexcept
    {
        try {
            body();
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

protected:
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;  // MainMenuKeys.cpp

private:
    void CreateComponents();
    void BuildGameMenu();
    void BuildZoomMenu();
    void ReportError(const std::string& message) noexcept;
    void ReleaseMapBitmap() { MapBitmap.reset(); }
    void ShowNewMap(Picture picture, RasterHandle mapBitmap);
    bool RequireProfile();
    // The plan of a conversion with the profile; nothing, after the missing-index message, when its table is not there.
    std::optional<ConversionPlan> PlanOrMessage(const TGameInfo& game, Direction direction);
    // The line that tells what to do first, shown while no picture is.
    void UpdateStartHint();
    // The keyboard's way into the menus: the File menu opens, or an open menu closes.
    void ToggleFileMenu();

    UiServices* services_;
    std::string iniFileName_;
    QActionGroup* gameGroup_ = nullptr;
    QActionGroup* zoomGroup_ = nullptr;
    bool created_ = false;
    QLabel* startHint_ = nullptr;
    bool altAlone_ = false;  // Alt is down and no other key or button has been pressed since
};

// The one main window.
extern TMainForm* MainForm;

}  // namespace tesselvar

// The save's marks for the large case (TileSize 32, map 592 x 228 cells, tileset 64 x 64
// tiles, IndexSize 2, 8 bits; one cell in a hundred painted over):
// 1. side by side, round after round: the command line's map-to-tiles over a base (read the
//    base and the map file, cut, write the tileset) and the marks as the window works them
//    out (read the base, the save's plan with new tiles of the map in memory, nothing
//    written); medians.
// 2. in the real main window, offscreen: the longest gap between repaints of the map while
//    the marks are worked out on their thread, and the worst repaint with the marks shown at
//    every zoom, at the top-left and scrolled to the middle.
//
//     QT_QPA_PLATFORM=offscreen bench_ui_marks [rounds]      default 5
#include "conversion/Conversions.h"
#include "conversion/SaveMarks.h"
#include "conversion/StreamedConversions.h"
#include "platform/Files.h"
#include "platform/Picture.h"
#include "ui/Main.h"

#include "LargeCase.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>
#include <QThread>
#include <QTimer>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <filesystem>
#include <fstream>
#include <functional>

namespace fs = std::filesystem;
using namespace tesselvar;
using namespace tesselvar::bench;
using Clock = std::chrono::steady_clock;

namespace {

double Ms(Clock::time_point from) { return std::chrono::duration<double, std::milli>(Clock::now() - from).count(); }

double Median(std::vector<double> values)
{
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

struct Inputs {
    fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                   ("tesselvar-bench-marks-" + std::to_string(getpid()));
    std::string tiles = (dir / "tiles.bmp").string();
    std::string other = (dir / "other.bmp").string();  // no tile alike: every cell is painted over it
    std::string edited = (dir / "edited.bmp").string();
    std::string out = (dir / "out.bmp").string();
    std::string index = (dir / "map" / "index.tbl").string();
    std::string ini = (dir / "bench.ini").string();

    Inputs()
    {
        fs::create_directories(dir / "map");
        const std::vector<std::uint8_t> table = LargeIndexTable();
        std::ofstream(index, std::ios::binary)
            .write(reinterpret_cast<const char*>(table.data()), static_cast<std::streamsize>(table.size()));
        Picture(LargeTileset(8)).SaveToFile(tiles);
        const std::shared_ptr<Raster> inverted = LargeTileset(8);
        for (std::uint8_t& byte : inverted->Pixels)
            byte = static_cast<std::uint8_t>(~byte);
        Picture(inverted).SaveToFile(other);
        RasterHandle handle;
        NoProgress none;
        Picture map = TilesToMapIndexed(LargeProfile(), tiles, index, handle, none);
        for (std::int32_t cell = 0; cell < MapWidth * MapHeight; cell += 100) {
            const std::int32_t x = (cell % MapWidth) * TileSize, y = (cell / MapWidth) * TileSize;
            FillRect(*handle, Rect{x + 4, y + 4, x + 20, y + 20}, Rgb{200, 100, static_cast<std::uint8_t>(cell)});
        }
        map.SaveToFile(edited);
        std::ofstream(ini) << "[Games]\nLarge=" << dir.string() << "\n[Large]\nTileSize=" << TileSize
                           << "\nMapWidth=" << MapWidth << "\nMapHeight=" << MapHeight << "\nTilesWidth=" << TilesWidth
                           << "\nTilesHeight=" << TilesHeight << "\nIndexTable=1\nIndexSize=" << IndexSize << "\n";
    }
    ~Inputs() { fs::remove_all(dir); }
};

class Answers : public UiServices {
public:
    std::deque<std::string> open;
    std::optional<std::string> OpenFileName(QWidget*, const std::string&) override
    {
        if (open.empty())
            return std::nullopt;
        std::string next = open.front();
        open.pop_front();
        return next;
    }
    std::optional<std::string> SaveFileName(QWidget*, const std::string&) override { return std::nullopt; }
    std::optional<std::string> SelectDirectory(QWidget*, const std::string&) override { return std::nullopt; }
    void ShowMessage(QWidget*, const std::string& text) override { std::printf("message: %s\n", text.c_str()); }
    void ShowErrorReport(QWidget*, const std::string& text) override { std::printf("error: %s\n", text.c_str()); }
    bool Ask(QWidget*, const std::string&) override { return true; }
    void ShowSaveReport(QWidget*, const std::string&, const std::string&) override {}
    std::optional<int> Choose(QWidget*, const std::string&, const std::string&,
                              const std::vector<std::string>&) override
    {
        return std::nullopt;
    }
    SaveChoice AskSaveChoice(QWidget*, const std::string&) override { return SaveChoice::Cancel; }
};

void SideBySide(const Inputs& in, int rounds)
{
    const ConversionPlan plan = ConversionPlan::Checked(LargeProfile(), Direction::MapToTiles, in.index);
    Picture map;
    map.LoadFromFile(in.edited);
    NoProgress none;
    NoMessages quiet;
    std::size_t marked = 0;
    const std::function<void()> commandLine = [&] {
        const BaseTileset base = RequiredTileset(LargeProfile(), in.tiles);
        StreamMapToTiles(plan, in.edited, in.out, base, none, quiet);
    };
    const std::function<void()> marks = [&] {
        const BaseTileset base = RequiredTileset(LargeProfile(), in.tiles);
        marked = PlanSaveMarks(plan, *map.Bitmap(), base, SaveRule::NewTiles, none, quiet).Marked.size();
    };
    commandLine();
    marks();
    std::vector<double> a, b;
    for (int r = 0; r < rounds; ++r) {
        const bool first = r % 2 == 0;  // each job leads every other round
        for (int j = 0; j < 2; ++j) {
            const auto start = Clock::now();
            ((j == 0) == first ? commandLine : marks)();
            ((j == 0) == first ? a : b).push_back(Ms(start));
        }
    }
    std::printf("8 bits, %zu cells marked, medians of %d rounds:\n", marked, rounds);
    std::printf("  command line map-to-tiles over the base: %8.1f ms\n", Median(a));
    std::printf("  marks (base read, save's plan in memory):%8.1f ms  %.2fx\n", Median(b), Median(b) / Median(a));
}

// Compare With Tileset... (the next file answered) starts the marks; the map repaints as
// often as it can meanwhile; then the worst repaint at every zoom.
void Measure(TMainForm* formPointer, const char* what)
{
    TMainForm& form = *formPointer;
    std::printf("window, %s:\n", what);
    const auto started = Clock::now();
    form.CompareWithTileset1->trigger();
    double worstGap = 0;
    int repaints = 0;
    auto last = Clock::now();
    while (form.MarksRunning()) {
        QApplication::processEvents();
        form.MapImage->repaint();
        worstGap = std::max(worstGap, Ms(last));
        last = Clock::now();
        ++repaints;
    }
    QApplication::processEvents();
    std::printf("  marks worked out in %.1f ms (%zu cells), %d repaints meanwhile, longest gap %.1f ms\n", Ms(started),
                form.Marks() ? form.Marks()->Marked.size() : 0, repaints, worstGap);
    double worst = 0;
    for (std::int32_t zoom = LowestZoomIndex; zoom <= HighestZoomIndex; ++zoom) {
        form.SetZoom(zoom);
        QApplication::processEvents();
        double zoomWorst = 0;
        for (const bool middle : {false, true}) {
            QScrollBar* h = form.ScrollBox->horizontalScrollBar();
            QScrollBar* v = form.ScrollBox->verticalScrollBar();
            h->setValue(middle ? h->maximum() / 2 : 0);
            v->setValue(middle ? v->maximum() / 2 : 0);
            QApplication::processEvents();
            for (int i = 0; i < 3; ++i) {
                const auto start = Clock::now();
                form.MapImage->repaint();
                zoomWorst = std::max(zoomWorst, Ms(start));
            }
        }
        std::printf("  zoom index %3d: worst repaint with marks %.2f ms\n", zoom, zoomWorst);
        worst = std::max(worst, zoomWorst);
    }
    std::printf("  worst repaint with marks at any zoom %.2f ms\n", worst);
    form.SetZoom(0);
}

void InTheWindow(Inputs& in, int argc, char** argv)
{
    QApplication application(argc, argv);
    Answers answers;
    answers.open = {in.edited, in.tiles, in.other};
    auto* form = new TMainForm(answers, in.ini);
    form->resize(1280, 900);
    form->show();
    QApplication::processEvents();
    form->LoadMap1->trigger();
    for (const char* over : {"one cell in a hundred marked", "every cell marked"})
        Measure(form, over);
    delete form;
}

}  // namespace

int main(int argc, char** argv)
{
    const int rounds = argc > 1 ? std::max(1, std::atoi(argv[1])) : 5;
    Inputs in;
    SideBySide(in, rounds);
    InTheWindow(in, argc, argv);
    return 0;
}

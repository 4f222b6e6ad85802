// Load Tileset in the real main window, offscreen, for the large case: TileSize 32,
// map 592 x 228 cells, tileset 64 x 64 tiles, IndexSize 2, at 8 and 24 bits.
// Times the command from its dialog closing to the map painted, then repaints at
// every zoom and after scrolling, and reports the peak memory against the rasters.
//
//     bench_ui_load [8|24]      (default: both, each in its own process)
#include "ui/Main.h"

#include "platform/Files.h"

#include <QApplication>
#include <QScrollArea>
#include <QScrollBar>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <vector>

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

namespace {

constexpr int TileSize = 32, MapWidth = 592, MapHeight = 228, TilesWidth = 64, TilesHeight = 64;

// Answers the window's dialogs without showing any, so no modal dialog holds up a timed command.
// Opening a file gives the prepared tileset, and the other questions are declined or cancelled.
// Messages and errors go to the printed report, where a failed load can be seen.
class Answers : public tesselvar::UiServices {
public:
    // Must be set before the load command is triggered, since OpenFileName returns it as it
    // stands.
    std::string tileset;
    std::optional<std::string> OpenFileName(QWidget*, const std::string&) override { return tileset; }
    std::optional<std::string> SaveFileName(QWidget*, const std::string&) override { return std::nullopt; }
    std::optional<std::string> SelectDirectory(QWidget*, const std::string&) override { return std::nullopt; }
    void ShowMessage(QWidget*, const std::string& text) override { std::printf("message: %s\n", text.c_str()); }
    void ShowErrorReport(QWidget*, const std::string& text) override { std::printf("error: %s\n", text.c_str()); }
    bool Ask(QWidget*, const std::string&) override { return false; }
    void ShowSaveReport(QWidget*, const std::string&, const std::string&) override {}
    tesselvar::SaveChoice AskSaveChoice(QWidget*, const std::string&) override { return tesselvar::SaveChoice::Cancel; }
    std::optional<int> Choose(QWidget*, const std::string&, const std::string&,
                              const std::vector<std::string>&) override
    {
        return std::nullopt;
    }
};

// This is a high-water mark that doesn't fall when memory is freed. A later reading therefore
// includes everything before it, which is why Run takes a baseline before it creates the window.
double PeakMiB()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    return static_cast<double>(usage.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double Seconds(Clock::time_point from) { return std::chrono::duration<double>(Clock::now() - from).count(); }

// Builds an uncompressed BMP in memory, field by field, and writes it in one go. The directory
// must exist already.
void WriteTileset(const std::string& file, int bits)
{
    const int width = TilesWidth * TileSize, height = TilesHeight * TileSize;
    // BMP rows are padded to a multiple of 4 bytes: 5 bytes would take 8. The 2048 pixels here
    // need 2048 or 6144 bytes, so no padding arises.
    const int stride = ((width * bits / 8) + 3) & ~3;
    // The 8-bit palette has 256 entries of 4 bytes. The 54 bytes before it are the 14-byte file
    // header and the 40-byte info header.
    const int table = bits == 8 ? 1024 : 0;
    const int offset = 54 + table;
    // The buffer starts as zeros, so header fields that aren't set below, such as the compression
    // (0 for none), are already right.
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(offset) + static_cast<std::size_t>(stride) * height);
    // Stores the low n bytes of v with the lowest first, as BMP requires: 40 in 4 bytes becomes 28
    // 00 00 00 in hex.
    auto put = [&](std::size_t at, std::uint32_t v, int n) {
        for (int i = 0; i < n; ++i)
            bytes[at + i] = static_cast<std::uint8_t>(v >> (8 * i));
    };
    bytes[0] = 'B';
    bytes[1] = 'M';
    put(2, static_cast<std::uint32_t>(bytes.size()), 4);
    put(10, static_cast<std::uint32_t>(offset), 4);
    put(14, 40, 4);
    put(18, static_cast<std::uint32_t>(width), 4);
    put(22, static_cast<std::uint32_t>(height), 4);
    put(26, 1, 2);
    put(28, static_cast<std::uint32_t>(bits), 2);
    put(34, static_cast<std::uint32_t>(stride * height), 4);
    if (bits == 8) {
        put(46, 256, 4);
        for (int i = 0; i < 256; ++i)
            put(54 + 4 * static_cast<std::size_t>(i), static_cast<std::uint32_t>(i * 0x010305), 4);
    }
    // x counts bytes, not pixels. Dividing it by 3 gives the three bytes of a 24-bit pixel one
    // value, hence greys, and at 8 bits makes runs of three equal indexes. For x = 7, y = 1 the
    // byte is 2 ^ 5 = 7.
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width * bits / 8; ++x)
            bytes[static_cast<std::size_t>(offset) + static_cast<std::size_t>(y) * stride + x] =
                static_cast<std::uint8_t>((x / 3) ^ (y * 5));
    std::ofstream(file, std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
}

// Also creates the directory that the tileset file goes into, so it has to run before
// WriteTileset.
void WriteGame(const fs::path& dir)
{
    fs::create_directories(dir / "map");
    std::vector<std::uint8_t> index(static_cast<std::size_t>(MapWidth) * MapHeight * 2);
    for (std::size_t k = 0; k < index.size() / 2; ++k) {
        // 7919 is odd and there are 4096 tiles, so they share no factor and any 4096 cells in a
        // row name each tile once. Cell 1 gets 7919 - 4096 = 3823, stored as EF 0E.
        const auto n = static_cast<std::uint16_t>((k * 7919) % (TilesWidth * TilesHeight));
        index[2 * k] = static_cast<std::uint8_t>(n);
        index[2 * k + 1] = static_cast<std::uint8_t>(n >> 8);
    }
    std::ofstream(dir / "map" / "index.tbl", std::ios::binary)
        .write(reinterpret_cast<const char*>(index.data()), static_cast<std::streamsize>(index.size()));
    // The [Games] entry ties the name Large to the directory, and the section of that name holds
    // the sizes. They come from the same constants as the files, so the two can't disagree.
    std::ofstream(dir / "bench.ini") << "[Games]\nLarge=" << dir.string() << "\n[Large]\nTileSize=" << TileSize
                                     << "\nMapWidth=" << MapWidth << "\nMapHeight=" << MapHeight
                                     << "\nTilesWidth=" << TilesWidth << "\nTilesHeight=" << TilesHeight
                                     << "\nIndexTable=1\nIndexSize=2\n";
}

// The least any load can do: read the tileset file, and write every byte of a map raster.
double Floor(const std::string& tileset, std::size_t mapBytes)
{
    const auto start = Clock::now();
    const auto bytes = tesselvar::ReadWholeFile(tileset);
    std::vector<std::uint8_t> map(mapBytes);
    // Writing every byte makes the system supply real memory for the whole buffer. The fill value
    // comes from the file, which ties the read to the result.
    std::memset(map.data(), bytes.empty() ? 0 : bytes[bytes.size() / 2], map.size());
    const double seconds = Seconds(start);
    // Looks at the filled buffer so that the compiler can't drop the fill as unused. The time is
    // already taken, and at most an empty line is printed.
    if (map[mapBytes / 2] == 0xFE)
        std::puts("");
    return seconds;
}

int Run(int bits, int argc, char** argv)
{
    const fs::path dir = fs::temp_directory_path() / ("tesselvar-bench-ui-" + std::to_string(getpid()));
    WriteGame(dir);
    Answers answers;
    answers.tileset = (dir / ("tiles" + std::to_string(bits) + ".bmp")).string();
    WriteTileset(answers.tileset, bits);

    // Qt needs the application object before any widget exists.
    QApplication application(argc, argv);
    const double baseline = PeakMiB();
    auto* form = new tesselvar::TMainForm(answers, (dir / "bench.ini").string());
    form->resize(1024, 768);
    form->show();
    // Handles the events of showing the window now, so that they don't count towards the first
    // load.
    QApplication::processEvents();

    const std::size_t mapBytes = tesselvar::RowStride(MapWidth * TileSize, bits) * MapHeight * TileSize;
    const std::size_t tilesBytes = tesselvar::RowStride(TilesWidth * TileSize, bits) * TilesHeight * TileSize;
    const double floor = Floor(answers.tileset, mapBytes);
    std::printf("%d bits: map %d x %d pixels, map raster %.1f MiB, tileset raster %.1f MiB\n", bits,
                MapWidth * TileSize, MapHeight * TileSize, mapBytes / 1048576.0, tilesBytes / 1048576.0);
    std::printf("  floor (read tileset file, fill map-sized buffer): %.3f s\n", floor);

    std::vector<double> loads;
    for (int run = 0; run < 3; ++run) {
        const auto start = Clock::now();
        // trigger() emits the action's signal at once, without going through the event queue.
        form->LoadTiles1->trigger();  // the dialog answers at once
        form->repaint();              // the visible part of the map, painted
        loads.push_back(Seconds(start));
        if (run == 0)
            std::printf("  peak after the first load: %.1f MiB (%.1f MiB before the window; rasters %.1f MiB)\n",
                        PeakMiB(), baseline, (mapBytes + tilesBytes) / 1048576.0);
    }
    std::printf("  Load Tileset to map painted: first %.3f s, then %.3f s and %.3f s (%.2fx floor at best)\n", loads[0],
                loads[1], loads[2], *std::min_element(loads.begin(), loads.end()) / floor);
    std::printf("  peak after three loads: %.1f MiB (the old map stays until the new one is in place)\n", PeakMiB());

    double worstZoom = 0;
    std::printf("  repaint per zoom (ms):");
    for (int zoom = 0; zoom < 15; ++zoom) {
        const auto start = Clock::now();
        form->SetZoom(zoom);
        // The scroll range changes with the zoom, so the middle is worked out afresh after each
        // SetZoom.
        form->ScrollBox->horizontalScrollBar()->setValue(form->ScrollBox->horizontalScrollBar()->maximum() / 2);
        form->ScrollBox->verticalScrollBar()->setValue(form->ScrollBox->verticalScrollBar()->maximum() / 2);
        form->repaint();
        worstZoom = std::max(worstZoom, Seconds(start));
        std::printf(" %.0f", Seconds(start) * 1000);
    }
    std::printf("\n");
    form->SetZoom(0);
    form->repaint();
    double worstScroll = 0;
    for (int step = 0; step < 50; ++step) {
        const auto start = Clock::now();
        // The steps run diagonally across the map, ending at 14700, 4900. A scroll bar limits a
        // value beyond its range to its maximum.
        form->ScrollBox->horizontalScrollBar()->setValue(step * 300);
        form->ScrollBox->verticalScrollBar()->setValue(step * 100);
        form->repaint();
        worstScroll = std::max(worstScroll, Seconds(start));
    }
    std::printf("  repaint of a 1024 x 768 window: worst over the 15 zooms %.1f ms, worst scroll step at 1:1 %.1f ms\n",
                worstZoom * 1000, worstScroll * 1000);
    // The window has to go before the QApplication, which is destroyed when this function returns.
    delete form;
    fs::remove_all(dir);
    return 0;
}

}  // namespace

int main(int argc, char** argv)
{
    // Keeps a platform the user has chosen and otherwise picks offscreen, so no display is needed.
    // Qt reads the variable when the QApplication is created, so it is set first.
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    if (argc > 1)
        return Run(std::atoi(argv[1]), argc, argv);
    // Each case in its own process, so that each peak is its own.
    for (const char* bits : {"8", "24"}) {
        std::fflush(stdout);
        const pid_t child = fork();
        if (child == 0) {
            char* childArgv[] = {argv[0], const_cast<char*>(bits), nullptr};
            // /proc/self/exe is this same program, whatever name it was started under. execv
            // returns only when it fails, and _exit then ends the child without flushing output
            // copied from the parent.
            execv("/proc/self/exe", childArgv);
            _exit(127);
        }
        int status = 0;
        // Waiting here runs the cases one after the other, so they don't compete for processor and
        // memory.
        waitpid(child, &status, 0);
    }
    return 0;
}

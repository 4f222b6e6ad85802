#include "profiles/ProfileGuess.h"

#include "platform/AsciiCase.h"
#include "platform/BmpRows.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Utf8Path.h"
#include "profiles/ProfileCheck.h"
#include "profiles/SettingsValues.h"

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

namespace tesselvar {

namespace {

constexpr std::size_t MostGuesses = 10;
constexpr std::uint64_t LargestTableRead = std::uint64_t{16} << 20;  // index tables read whole up to this
constexpr std::size_t SampledEntries = 1 << 18;  // entries compared per map shape

// Entries of width bytes, little-endian, unsigned.
std::vector<std::uint64_t> Entries(const std::vector<std::uint8_t>& bytes, int width)
{
    std::vector<std::uint64_t> entries(bytes.size() / static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint64_t value = 0;
        for (int b = width - 1; b >= 0; --b)
            value = (value << 8) | bytes[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(b)];
        entries[i] = value;
    }
    return entries;
}

// The share of entries equal to the one lag places on (among the first SampledEntries).
double Likeness(const std::vector<std::uint64_t>& entries, std::size_t lag)
{
    if (lag == 0 || lag >= entries.size())
        return 0;
    const std::size_t count = std::min(entries.size() - lag, SampledEntries);
    std::size_t same = 0;
    for (std::size_t k = 0; k < count; ++k)
        same += entries[k] == entries[k + lag];
    return static_cast<double>(same) / static_cast<double>(count);
}

// How well a map height lines the columns up: cells one column apart (lag height) are
// alike more often than cells a diagonal step apart (lags height - 1 and height + 1).
double ColumnScore(const std::vector<std::uint64_t>& entries, std::size_t height)
{
    if (height < 2 || height >= entries.size())
        return -1;
    return Likeness(entries, height) - (Likeness(entries, height - 1) + Likeness(entries, height + 1)) / 2;
}

struct Candidate {
    ProfileGuess guess;
    bool fits = true;     // every entry names a tile
    int width = 0;        // entry bytes
    std::int64_t tiles = 0;
    double shape = 0;     // higher: a likelier map shape
    int common = 0;       // the tile size's place among the common ones
};

bool Likelier(const Candidate& a, const Candidate& b)
{
    if (a.fits != b.fits)
        return a.fits;
    if (a.width != b.width)
        return a.width > b.width;
    if (a.tiles != b.tiles)
        return a.tiles < b.tiles;
    if (a.shape != b.shape)
        return a.shape > b.shape;
    return a.common < b.common;
}

std::vector<std::int32_t> TileSizes(const GuessFiles& files)
{
    std::vector<std::int32_t> sizes;
    for (const std::int32_t size : CommonTileSizes) {
        const auto divides = [size](std::optional<std::int32_t> pixels) { return !pixels || *pixels % size == 0; };
        if (files.TilesetWidth % size == 0 && files.TilesetHeight % size == 0 && divides(files.MapWidth) &&
            divides(files.MapHeight))
            sizes.push_back(size);
    }
    return sizes;
}

int CommonPlace(std::int32_t size)
{
    return static_cast<int>(std::find(std::begin(CommonTileSizes), std::end(CommonTileSizes), size) -
                            std::begin(CommonTileSizes));
}

// The index table read at each entry width, with the map shapes' scores, shared by every tile size.
struct TableReadings {
    struct Reading {
        int width = 0;
        std::vector<std::uint64_t> entries;
        std::uint64_t largest = 0;
        std::map<std::uint64_t, double> columnScores;  // by map height
    };
    std::vector<Reading> readings;

    explicit TableReadings(const std::vector<std::uint8_t>& table)
    {
        for (const int width : {1, 2, 4}) {
            if (table.empty() || table.size() % static_cast<std::size_t>(width) != 0)
                continue;
            Reading reading;
            reading.width = width;
            reading.entries = Entries(table, width);
            reading.largest = *std::max_element(reading.entries.begin(), reading.entries.end());
            readings.push_back(std::move(reading));
        }
    }
};

double CachedColumnScore(TableReadings::Reading& reading, std::uint64_t height)
{
    const auto found = reading.columnScores.find(height);
    if (found != reading.columnScores.end())
        return found->second;
    const double score = ColumnScore(reading.entries, static_cast<std::size_t>(height));
    reading.columnScores.emplace(height, score);
    return score;
}

void GuessIndexed(const GuessFiles& files, std::int32_t tileSize, TableReadings& table, std::vector<Candidate>& out)
{
    const std::int64_t tiles = std::int64_t{files.TilesetWidth / tileSize} * (files.TilesetHeight / tileSize);
    for (TableReadings::Reading& reading : table.readings) {
        const int width = reading.width;
        const std::vector<std::uint64_t>& entries = reading.entries;
        const std::uint64_t largest = reading.largest;
        const bool fits = largest < static_cast<std::uint64_t>(tiles);
        const std::uint64_t cells = entries.size();
        for (std::uint64_t height = 1; height <= cells; ++height) {
            if (cells % height != 0 || cells / height > INT32_MAX || height > INT32_MAX)
                continue;
            const std::uint64_t mapWidth = cells / height;
            if (files.MapWidth && (mapWidth * static_cast<std::uint64_t>(tileSize) != static_cast<std::uint64_t>(*files.MapWidth) ||
                                   height * static_cast<std::uint64_t>(tileSize) != static_cast<std::uint64_t>(*files.MapHeight)))
                continue;
            Candidate c;
            c.fits = fits;
            c.width = width;
            c.tiles = tiles;
            c.common = CommonPlace(tileSize);
            c.shape = files.MapWidth ? 1 : CachedColumnScore(reading, height);
            TGameInfo& game = c.guess.Game;
            game.TileSize = tileSize;
            game.MapWidth = static_cast<std::int32_t>(mapWidth);
            game.MapHeight = static_cast<std::int32_t>(height);
            game.TilesWidth = files.TilesetWidth / tileSize;
            game.TilesHeight = files.TilesetHeight / tileSize;
            game.IndexTable = true;
            game.IndexSize = width;
            if (!ProfileProblems([&] { TGameInfo named = game; named.Name = "x"; return named; }()).empty())
                continue;
            c.guess.Why = std::string(fits ? "every entry names a tile" : "entries up to " + std::to_string(largest) +
                                                                             ", beyond the " + std::to_string(tiles) +
                                                                             " tiles") +
                          (files.MapWidth ? "; the map picture's size" : "");
            out.push_back(std::move(c));
        }
    }
}

void GuessSequential(const GuessFiles& files, std::int32_t tileSize, std::vector<Candidate>& out)
{
    Candidate c;
    c.common = CommonPlace(tileSize);
    TGameInfo& game = c.guess.Game;
    game.TileSize = tileSize;
    game.TilesWidth = files.TilesetWidth / tileSize;
    game.TilesHeight = files.TilesetHeight / tileSize;
    game.IndexTable = false;
    if (files.MapWidth) {
        game.MapWidth = *files.MapWidth / tileSize;
        game.MapHeight = *files.MapHeight / tileSize;
        if (std::int64_t{game.MapWidth} * game.MapHeight != std::int64_t{game.TilesWidth} * game.TilesHeight)
            return;  // the map picture holds another number of cells
        c.guess.Why = "tiles in cell order; the map picture's size";
    } else {
        // Tiles in cell order, one map column per tileset row.
        game.MapWidth = game.TilesHeight;
        game.MapHeight = game.TilesWidth;
        c.guess.Why = "tiles in cell order, one map column per tileset row";
    }
    out.push_back(std::move(c));
}

std::optional<std::pair<std::int32_t, std::int32_t>> PictureSize(const std::filesystem::path& file)
{
    try {
        const BmpRowReader reader(Utf8FromPath(file));
        return std::make_pair(reader.Format().Width, reader.Format().Height);
    } catch (const std::exception&) {
        return std::nullopt;
    }
}

}  // namespace

std::vector<ProfileGuess> GuessProfiles(const GuessFiles& files)
{
    std::vector<Candidate> candidates;
    if (files.TilesetWidth < 1 || files.TilesetHeight < 1)
        return {};
    std::optional<TableReadings> table;
    if (files.IndexTable)
        table.emplace(*files.IndexTable);
    for (const std::int32_t size : TileSizes(files)) {
        if (table)
            GuessIndexed(files, size, *table, candidates);
        else
            GuessSequential(files, size, candidates);
    }
    std::stable_sort(candidates.begin(), candidates.end(), Likelier);
    std::vector<ProfileGuess> guesses;
    for (Candidate& c : candidates) {
        if (guesses.size() == MostGuesses)
            break;
        guesses.push_back(std::move(c.guess));
    }
    return guesses;
}

std::vector<ProfileGuess> GuessProfiles(const std::string& folder)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    std::set<fs::path> pictures;
    for (fs::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && AsciiEqualNoCase(Utf8FromPath(it->path().extension()), ".bmp"))
            pictures.insert(it->path());
    const auto startsWith = [](const fs::path& file, std::string_view prefix) {
        return AsciiLower(Utf8FromPath(file.filename())).starts_with(prefix);
    };
    std::optional<fs::path> tileset, map;
    for (const std::string_view prefix : {std::string_view("tiles.bmp"), std::string_view("tiles")})
        for (const fs::path& file : pictures)
            if (!tileset && startsWith(file, prefix))
                tileset = file;
    for (const fs::path& file : pictures) {
        if (!map && startsWith(file, "map"))
            map = file;
        if (!tileset && !startsWith(file, "map"))
            tileset = file;
    }
    if (!tileset)
        return {};
    const auto tilesetSize = PictureSize(*tileset);
    if (!tilesetSize)
        return {};
    GuessFiles files;
    files.TilesetWidth = tilesetSize->first;
    files.TilesetHeight = tilesetSize->second;
    if (map)
        if (const auto mapSize = PictureSize(*map)) {
            files.MapWidth = mapSize->first;
            files.MapHeight = mapSize->second;
        }
    const fs::path table = PathFromUtf8(folder) / "map" / "index.tbl";
    if (fs::is_regular_file(table, ec)) {
        try {
            files.IndexTable = ReadWholeFile(Utf8FromPath(table), LargestTableRead);
        } catch (const std::exception&) {
            // unreadable or too long: guessed as without one
        }
    }
    return GuessProfiles(files);
}

std::string GuessText(const ProfileGuess& guess)
{
    const TGameInfo& g = guess.Game;
    std::string text = "TileSize " + std::to_string(g.TileSize) + ", map " + std::to_string(g.MapWidth) + " x " +
                       std::to_string(g.MapHeight) + ", tileset " + std::to_string(g.TilesWidth) + " x " +
                       std::to_string(g.TilesHeight);
    text += g.IndexTable ? ", index entries of " + std::to_string(g.IndexSize) + " bytes" : ", no index table";
    return text + " (" + guess.Why + ")";
}

std::string GuessSection(const ProfileGuess& guess, const std::string& name, const std::string& folder)
{
    const TGameInfo& g = guess.Game;
    const std::string title = name.empty() ? "New game" : name;
    return "; " + GuessText(guess) + "\n; in [Games]: " + title + "=" + folder + "\n[" + title +
           "]\nTileSize=" + SettingsIntegerText(g.TileSize) + "\nMapWidth=" + SettingsIntegerText(g.MapWidth) +
           "\nMapHeight=" + SettingsIntegerText(g.MapHeight) + "\nTilesWidth=" + SettingsIntegerText(g.TilesWidth) +
           "\nTilesHeight=" + SettingsIntegerText(g.TilesHeight) + "\nIndexTable=" + SettingsBooleanText(g.IndexTable) +
           "\nIndexSize=" + SettingsIntegerText(g.IndexSize) + "\n";
}

}  // namespace tesselvar

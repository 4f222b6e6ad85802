/*
 * Works out candidate game profiles from the sizes, bytes and pixels of a game's files and ranks
 * them. The overload that takes a folder picks the files, fills a GuessFiles and hands it to the
 * overload that does the guessing. That one tries the common tile sizes that divide the pictures:
 * with an index table it pairs them with entry widths and map heights, without one it lays the
 * tiles out in cell order and scores the sizes by the tileset's seams. Both ways fill one list of
 * Candidate, which is sorted by Likelier and cut to MostGuesses. The seams have to be measured
 * before the guessing starts, because the guessing only reads them.
 */
#include "profiles/ProfileGuess.h"

#include "platform/AsciiCase.h"
#include "platform/Bmp.h"
#include "platform/BmpRows.h"
#include "platform/Errors.h"
#include "platform/Files.h"
#include "platform/Raster.h"
#include "platform/Utf8Path.h"
#include "profiles/ProfileCheck.h"
#include "profiles/SettingsValues.h"

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <map>
#include <set>

namespace tesselvar {

namespace {

constexpr std::size_t MostGuesses = 10;
constexpr std::uint64_t LargestTableRead = std::uint64_t{16} << 20;     // index tables read whole up to this
constexpr std::uint64_t LargestTilesetRead = std::uint64_t{256} << 20;  // read for its pixels up to this
// 262,144 entries at most, so that trying many map heights on a long table stays affordable.
constexpr std::size_t SampledEntries = 1 << 18;                         // entries compared per map shape

// Entries of width bytes, little-endian, unsigned.
std::vector<std::uint64_t> Entries(const std::vector<std::uint8_t>& bytes, int width)
{
    // The division drops bytes left over at the end; TableReadings passes only widths that divide
    // the length. A width of 0 must not come in.
    std::vector<std::uint64_t> entries(bytes.size() / static_cast<std::size_t>(width));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        std::uint64_t value = 0;
        // Goes from the last byte of the entry to the first, so the last one ends up highest:
        // bytes 34 12 (hex) at width 2 give 0x12, then 0x1234.
        for (int b = width - 1; b >= 0; --b)
            value = (value << 8) | bytes[i * static_cast<std::size_t>(width) + static_cast<std::size_t>(b)];
        entries[i] = value;
    }
    return entries;
}

// The share of entries equal to the one lag places on (among the first SampledEntries).
double Likeness(const std::vector<std::uint64_t>& entries, std::size_t lag)
{
    // A lag of 0 would compare entries with themselves, and a lag past the end leaves no pair,
    // which would make the subtraction below wrap or the share divide by zero.
    if (lag == 0 || lag >= entries.size())
        return 0;
    // Only size - lag entries have a partner, which keeps k + lag inside the vector.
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
    // A height of 1 has no diagonal lag below it, and a height of all the entries has no second
    // column. Both get -1, the bottom of the score's range of -1 to 1.
    if (height < 2 || height >= entries.size())
        return -1;
    // For entries 1 2 3 1 2 3, height 3 scores 1 - (0 + 0) / 2 = 1, while height 2 scores 0 - (0 +
    // 1) / 2 = -0.5. Subtracting the diagonals keeps a map filled mostly with one tile from
    // scoring high at any height.
    return Likeness(entries, height) - (Likeness(entries, height - 1) + Likeness(entries, height + 1)) / 2;
}

// A guess with the keys it is sorted by. Candidates made without an index table leave fits, width
// and tiles at their defaults, so between them only shape and common decide.
struct Candidate {
    ProfileGuess guess;
    bool fits = true;  // every entry names a tile
    int width = 0;     // entry bytes
    std::int64_t tiles = 0;
    double shape = 0;  // higher: a likelier map shape
    int common = 0;    // the tile size's place among the common ones
};

// Compares key by key, a later key counting only when the earlier ones tie. It must stay a strict
// ordering (false for equal candidates), as std::stable_sort requires.
bool Likelier(const Candidate& a, const Candidate& b)
{
    if (a.fits != b.fits)
        return a.fits;
    if (a.width != b.width)
        return a.width > b.width;
    // Fewer tiles means larger tiles. With a 256 x 256 tileset and entries up to 63, sizes 32 (64
    // tiles) and 16 (256 tiles) both fit, and 32 goes first because it leaves fewer tiles unused.
    if (a.tiles != b.tiles)
        return a.tiles < b.tiles;
    if (a.shape != b.shape)
        return a.shape > b.shape;
    return a.common < b.common;
}

// Keeps the order of CommonTileSizes. A size larger than the tileset drops out too, since the
// remainder is then the tileset's own size and not 0, so the sizes returned give at least one tile
// each way.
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

// The size must come from CommonTileSizes; another one would get the place just past the last.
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
            // A table of 6 bytes is read at widths 1 and 2 but not 4. An empty table gets no
            // reading, since max_element would have nothing to point at, and so leads to no guess.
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

// The score depends on the entries and the height but not on the tile size, so it is worked out
// for the first tile size that asks and reused by the later ones.
double CachedColumnScore(TableReadings::Reading& reading, std::uint64_t height)
{
    const auto found = reading.columnScores.find(height);
    if (found != reading.columnScores.end())
        return found->second;
    const double score = ColumnScore(reading.entries, static_cast<std::size_t>(height));
    reading.columnScores.emplace(height, score);
    return score;
}

// Adds one candidate for each entry width and map height that the table's length allows and the
// checks below let through.
void GuessIndexed(const GuessFiles& files, std::int32_t tileSize, TableReadings& table, std::vector<Candidate>& out)
{
    const std::int64_t tiles = std::int64_t{files.TilesetWidth / tileSize} * (files.TilesetHeight / tileSize);
    for (TableReadings::Reading& reading : table.readings) {
        const int width = reading.width;
        const std::vector<std::uint64_t>& entries = reading.entries;
        const std::uint64_t largest = reading.largest;
        // Entries count tiles from 0: with 64 tiles a largest entry of 63 fits and 64 does not.
        // Readings that do not fit are kept, and Likelier puts them after those that do.
        const bool fits = largest < static_cast<std::uint64_t>(tiles);
        const std::uint64_t cells = entries.size();
        for (std::uint64_t height = 1; height <= cells; ++height) {
            // Only divisors give whole columns: 12 cells allow heights 1, 2, 3, 4, 6 and 12. The
            // two limits keep the casts to 32 bits below from overflowing.
            if (cells % height != 0 || cells / height > INT32_MAX || height > INT32_MAX)
                continue;
            const std::uint64_t mapWidth = cells / height;
            // With a map picture only its own shape passes: 640 x 320 pixels at tile size 32 leave
            // 20 x 10. Only MapWidth is tested before MapHeight is read, so the two must be set
            // together.
            if (files.MapWidth &&
                (mapWidth * static_cast<std::uint64_t>(tileSize) != static_cast<std::uint64_t>(*files.MapWidth) ||
                 height * static_cast<std::uint64_t>(tileSize) != static_cast<std::uint64_t>(*files.MapHeight)))
                continue;
            Candidate c;
            c.fits = fits;
            c.width = width;
            c.tiles = tiles;
            c.common = CommonPlace(tileSize);
            // With a map picture the shape is settled, so the candidates tie on it and no column
            // score is worked out.
            c.shape = files.MapWidth ? 1 : CachedColumnScore(reading, height);
            TGameInfo& game = c.guess.Game;
            game.TileSize = tileSize;
            game.MapWidth = static_cast<std::int32_t>(mapWidth);
            game.MapHeight = static_cast<std::int32_t>(height);
            game.TilesWidth = files.TilesetWidth / tileSize;
            game.TilesHeight = files.TilesetHeight / tileSize;
            game.IndexTable = true;
            game.IndexSize = width;
            // The check also looks at the name, which a guess leaves empty. A copy is given a
            // valid one, so that only the sizes can fail and the guess itself stays unnamed.
            if (!ProfileProblems([&] {
                     TGameInfo named = game;
                     named.Name = "x";
                     return named;
                 }())
                     .empty())
                continue;
            c.guess.Why = std::string(fits ? "every entry names a tile"
                                           : "entries up to " + std::to_string(largest) + ", beyond the " +
                                                 std::to_string(tiles) + " tiles") +
                          (files.MapWidth ? "; the map picture's size" : "");
            out.push_back(std::move(c));
        }
    }
}

// The mean seam at the edges of tiles of this size, and within tiles; nullopt without seams.
struct Seams {
    double edge = 0, inside = 0;
};
std::optional<Seams> SeamsOf(const GuessFiles& files, std::int32_t size)
{
    double edge = 0, inside = 0;
    std::size_t edges = 0, insides = 0;
    for (const std::vector<double>* seams : {&files.ColumnSeams, &files.RowSeams}) {
        // Starts at 1 because slot 0 has no neighbour before it. In a tileset 64 pixels wide, size
        // 32 has one column edge, at 32, and the other 62 seams lie inside tiles.
        for (std::size_t at = 1; at < seams->size(); ++at) {
            if (at % static_cast<std::size_t>(size) == 0) {
                edge += (*seams)[at];
                ++edges;
            } else {
                inside += (*seams)[at];
                ++insides;
            }
        }
    }
    // Without both kinds there is nothing to compare, as when the tileset is a single tile or its
    // pixels were not read.
    if (edges == 0 || insides == 0)
        return std::nullopt;
    return Seams{edge / static_cast<double>(edges), inside / static_cast<double>(insides)};
}

// For each tile size, how likely its edges are the tiles' edges: the smallest size whose
// edges change nearly as sharply as the sharpest (multiples of the true size change as
// sharply; a half size puts half its edges inside tiles) scores 2, the others less.
std::vector<double> EdgeScores(const GuessFiles& files, const std::vector<std::int32_t>& sizes)
{
    constexpr double NearlyAsSharp = 0.75, ClearlySharper = 1.5;
    std::vector<std::optional<Seams>> seams;
    double sharpest = 0;
    for (const std::int32_t size : sizes) {
        seams.push_back(SeamsOf(files, size));
        // A size sets the mark only if its edges stand out from its own insides; otherwise a noisy
        // tileset would seem to have tile edges anywhere.
        if (seams.back() && seams.back()->edge > ClearlySharper * seams.back()->inside)
            sharpest = std::max(sharpest, seams.back()->edge);
    }
    std::vector<double> scores(sizes.size(), 0.0);
    if (sharpest <= 0)
        return scores;  // the pixels do not tell: the common sizes first
    std::optional<std::int32_t> smallest;
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (!seams[i])
            continue;
        scores[i] = seams[i]->edge / sharpest;
        // If sizes 16, 32 and 64 have edge means 16, 30 and 30, the bar is 0.75 * 30 = 22.5. Size
        // 32 is the smallest to reach it and gets 2, 64 keeps 1, and 16 keeps about 0.53.
        if (seams[i]->edge >= NearlyAsSharp * sharpest && (!smallest || sizes[i] < *smallest))
            smallest = sizes[i];
    }
    for (std::size_t i = 0; i < sizes.size(); ++i)
        if (smallest && sizes[i] == *smallest)
            scores[i] = 2;
    return scores;
}

// Adds at most one candidate for a tile size, with edgeScore as its shape.
void GuessSequential(const GuessFiles& files, std::int32_t tileSize, double edgeScore, std::vector<Candidate>& out)
{
    Candidate c;
    c.common = CommonPlace(tileSize);
    c.shape = edgeScore;
    TGameInfo& game = c.guess.Game;
    game.TileSize = tileSize;
    game.TilesWidth = files.TilesetWidth / tileSize;
    game.TilesHeight = files.TilesetHeight / tileSize;
    game.IndexTable = false;
    if (files.MapWidth) {
        game.MapWidth = *files.MapWidth / tileSize;
        game.MapHeight = *files.MapHeight / tileSize;
        // A tileset of 10 x 10 tiles fits a map picture of 20 x 5 cells, both being 100. The
        // products are taken in 64 bits.
        if (std::int64_t{game.MapWidth} * game.MapHeight != std::int64_t{game.TilesWidth} * game.TilesHeight)
            return;  // the map picture holds another number of cells
        c.guess.Why = "tiles in cell order; the map picture's size";
    } else {
        // Tiles in cell order, one map column per tileset row.
        game.MapWidth = game.TilesHeight;
        // The two sides swap: a tileset 8 tiles wide and 100 high becomes a map 100 wide and 8
        // high.
        game.MapHeight = game.TilesWidth;
        c.guess.Why = "tiles in cell order, one map column per tileset row";
    }
    out.push_back(std::move(c));
}

// A picture that cannot be opened gives nullopt instead of an exception, so the caller can go on
// without it.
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

void MeasureSeams(const Raster& tileset, GuessFiles& files)
{
    constexpr std::int32_t MostRows = 1024;  // rows sampled, evenly
    // Both vectors are reset to the tileset's size, so nothing from an earlier measurement stays.
    // Slot 0 keeps 0, and the max stops a negative size from turning into a huge one.
    files.ColumnSeams.assign(static_cast<std::size_t>(std::max(tileset.Width, 0)), 0.0);
    files.RowSeams.assign(static_cast<std::size_t>(std::max(tileset.Height, 0)), 0.0);
    if (tileset.Empty())
        return;
    // Adds up the distances of the three low bytes of two ARGB pixels, 0 to 765; alpha in the top
    // byte does not count.
    const auto difference = [](std::uint32_t a, std::uint32_t b) {
        double sum = 0;
        for (int shift = 0; shift < 24; shift += 8)
            sum += std::abs(static_cast<int>((a >> shift) & 0xFF) - static_cast<int>((b >> shift) & 0xFF));
        return sum;
    };
    std::vector<std::uint32_t> row(static_cast<std::size_t>(tileset.Width)), above(row.size());
    // At least 1, since y % step below would otherwise divide by zero. A tileset 4096 rows high
    // gets step 4.
    const std::int32_t step = std::max(1, tileset.Height / MostRows);
    for (std::int32_t y = 0; y < tileset.Height; ++y) {
        // Each row is fetched, even one not sampled for the columns, because the row seams compare
        // it with the row above.
        RowToArgb(tileset, y, 0, tileset.Width, row.data());
        if (y > 0) {
            double sum = 0;
            for (std::size_t x = 0; x < row.size(); ++x)
                sum += difference(row[x], above[x]);
            files.RowSeams[static_cast<std::size_t>(y)] = sum / static_cast<double>(row.size());
        }
        if (y % step == 0)
            for (std::size_t x = 1; x < row.size(); ++x)
                files.ColumnSeams[x] += difference(row[x], row[x - 1]);
        // The row just used becomes the one above, and the older buffer is overwritten in the next
        // round.
        row.swap(above);
    }
}

std::vector<ProfileGuess> GuessProfiles(const GuessFiles& files)
{
    std::vector<Candidate> candidates;
    // A size of 0 would pass as a multiple of any tile size and give profiles without tiles.
    if (files.TilesetWidth < 1 || files.TilesetHeight < 1)
        return {};
    std::optional<TableReadings> table;
    if (files.IndexTable)
        table.emplace(*files.IndexTable);
    const std::vector<std::int32_t> sizes = TileSizes(files);
    // Seams count only without an index table; with one the scores stay empty and are not looked
    // up.
    const std::vector<double> edgeScores = table ? std::vector<double>() : EdgeScores(files, sizes);
    for (std::size_t i = 0; i < sizes.size(); ++i) {
        if (table)
            GuessIndexed(files, sizes[i], *table, candidates);
        else
            GuessSequential(files, sizes[i], edgeScores[i], candidates);
    }
    // Stable, so full ties keep the order they were made in: common sizes first, then lower map
    // heights.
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
    // The set sorts the paths, so which picture counts as first does not depend on the order the
    // directory lists them in.
    std::set<fs::path> pictures;
    for (fs::directory_iterator it(PathFromUtf8(folder), ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file(ec) && AsciiEqualNoCase(Utf8FromPath(it->path().extension()), ".bmp"))
            pictures.insert(it->path());
    const auto startsWith = [](const fs::path& file, std::string_view prefix) {
        return AsciiLower(Utf8FromPath(file.filename())).starts_with(prefix);
    };
    std::optional<fs::path> tileset, map;
    // The outer loop goes over the prefixes, so tiles.bmp wins even over tiles-1.bmp, which sorts
    // before it. The prefixes must be lower case, because the file names are lowered before the
    // comparison.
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
    // Only the chosen tileset is tried; if its size cannot be read, there is no guess, even if
    // other pictures exist.
    const auto tilesetSize = PictureSize(*tileset);
    if (!tilesetSize)
        return {};
    GuessFiles files;
    files.TilesetWidth = tilesetSize->first;
    files.TilesetHeight = tilesetSize->second;
    // Both map sizes are set or neither, which the guessing relies on. An unreadable map picture
    // counts as none.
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
    // On failure file_size returns the largest value, which is over the limit, so the pixels are
    // then left alone.
    if (!files.IndexTable && std::uint64_t{fs::file_size(*tileset, ec)} <= LargestTilesetRead) {
        try {
            MeasureSeams(ReadBmpFile(Utf8FromPath(*tileset)), files);  // the tile size from the pixels
        } catch (const std::exception&) {
            // the size alone, then
        }
    }
    return GuessProfiles(files);
}

// Gives for example "TileSize 32, map 20 x 10, tileset 8 x 8, index entries of 4 bytes (every
// entry names a tile)".
std::string GuessText(const ProfileGuess& guess)
{
    const TGameInfo& g = guess.Game;
    std::string text = "TileSize " + std::to_string(g.TileSize) + ", map " + std::to_string(g.MapWidth) + " x " +
                       std::to_string(g.MapHeight) + ", tileset " + std::to_string(g.TilesWidth) + " x " +
                       std::to_string(g.TilesHeight);
    text += g.IndexTable ? ", index entries of " + std::to_string(g.IndexSize) + " bytes" : ", no index table";
    return text + " (" + guess.Why + ")";
}

// The line for [Games] is a comment, so pasting the text alone does not list the profile: the user
// has to add that line to [Games] as well.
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

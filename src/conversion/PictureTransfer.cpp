/*
 * Moves a picture between file and memory in bands of 64 rows, following the file's own row order
 * so that one pass is enough. The loops test no stop flag: only an exception ends them early, and
 * it then skips the return of the picture or the writer's Commit.
 */
#include "conversion/PictureTransfer.h"

#include "platform/Bmp.h"
#include "platform/BmpRows.h"

#include <algorithm>
#include <memory>
#include <vector>

namespace tesselvar {

namespace {

constexpr std::int32_t BandRows = 64;

// Rounds up for a short last band: 130 rows make 3 bands, of 64, 64 and 2.
std::int32_t Bands(std::int32_t rows) { return (rows + BandRows - 1) / BandRows; }

}  // namespace

Picture LoadPictureInBands(const std::string& fileName, ProgressDisplay& progress)
{
    std::unique_ptr<PictureRowReader> reader = OpenPictureRows(fileName);
    return WithFileName(fileName, [&] {
        auto raster = std::make_shared<Raster>(reader->Format());
        ZeroFillPixels(*raster, raster->Stride * static_cast<std::size_t>(raster->Height));
        progress.SetMax(Bands(raster->Height));
        progress.SetStep(1);
        std::vector<std::uint8_t*> rows;
        for (std::int32_t left = raster->Height; left > 0;) {
            const std::int32_t count = std::min(left, BandRows);
            // Asked before ReadRows moves the reader on. In a bottom-up file of 480 rows the first
            // band fills rows 479 down to 416.
            const std::int32_t first = reader->NextRow();
            rows.clear();
            for (std::int32_t i = 0; i < count; ++i)
                rows.push_back(raster->Row(reader->TopDown() ? first + i : first - i));
            reader->ReadRows(rows.data(), count);
            left -= count;
            progress.StepIt();
        }
        reader.reset();
        if (!IsPngFileName(fileName))
            KeepBmpFileOrigin(fileName, *raster);
        progress.SetPosition(0);
        return Picture(std::move(raster));
    });
}

void SavePictureInBands(const Picture& picture, const std::string& fileName, ProgressDisplay& progress)
{
    const RasterHandle& raster = picture.Bitmap();
    if (!raster || raster->Empty())
        return;
    WithFileName(fileName, [&] {
        const std::unique_ptr<PictureRowWriter> writer = CreatePictureRows(*raster, fileName);
        progress.SetMax(Bands(raster->Height));
        progress.SetStep(1);
        // Bands in the order the file holds its rows.
        for (std::int32_t done = 0; done < raster->Height;) {
            const std::int32_t count = std::min(BandRows, raster->Height - done);
            // WriteRows takes the band's topmost row even when the file runs bottom-up: 130 rows
            // go out from row 66, then from 2, then the last 2 from 0.
            writer->WriteRows(*raster, writer->TopDown() ? done : raster->Height - done - count, count);
            done += count;
            progress.StepIt();
        }
        writer->Commit();
        progress.SetPosition(0);
    });
}

}  // namespace tesselvar

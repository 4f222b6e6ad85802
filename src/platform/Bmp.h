// BMP files: reading every common variant into a raster, writing a raster.
//
// Read: "BM" files with headers of 12 (OS/2 1), 16 and 64 (OS/2 2), 40, 52, 56,
// 108 and 124 bytes; 1, 4, 8, 16, 24 and 32 bits per pixel; uncompressed, RLE8,
// RLE4 (expanded to 8 and 4 bits with the colour table; pixels the data skips
// or leaves out are index 0) and bit fields for 16 and 32 bits; rows bottom-up
// or top-down; short colour tables; pixel data at the file header's offset.
// Errors: "Bitmap image is not valid" for a wrong signature or malformed
// headers, "Stream read error" for a file too short for its headers or pixels.
// Sizes are checked against the file length before anything is allocated, in
// the bytes the raster will take (rows padded to 4 bytes): an uncompressed
// picture's rows must all be in the file (the last one may lack its padding);
// an RLE picture, whose data can be tiny, is refused as not valid when its
// raster would exceed both the RLE limits of Limits.h (64 MiB, and 1024 bytes per
// byte of the file). A byte pair of RLE data encodes at most 255
// pixels, so no real RLE picture comes near that ratio. The colour table
// a header claims must fit in the file, too.
// A file that is not a regular file (a folder, FIFO, device or socket) cannot be opened.
//
// Write: the raster's own format and colour table, a 40-byte header (bit
// fields only where the masks are not the default ones; a 108-byte header when
// there is an alpha mask), rows bottom-up with padding, streamed row by row.
// A raster read from an uncompressed bottom-up file that its rows end is written
// with that file's own headers (Raster::Origin) while it keeps the file's size and
// format: saved over its own file, it changes the pixels only.
#pragma once

#include "platform/ByteSource.h"
#include "platform/Limits.h"
#include "platform/Raster.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace tesselvar {

// The RLE limit above, on a raster's padded size in bytes.
inline bool RleRasterAllowed(std::uint64_t rasterBytes, std::uint64_t fileBytes)
{
    const InputLimits& limits = CurrentLimits();
    // rasterBytes <= rleBytesPerFileByte * fileBytes, without overflow (a raster has at most 2^62 bytes).
    return rasterBytes <= limits.rleRasterFloor ||
           (rasterBytes + limits.rleBytesPerFileByte - 1) / limits.rleBytesPerFileByte <= fileBytes;
}

// Reads a BMP image from source; raises Error with the messages above.
Raster ReadBmp(ByteSource& source);
Raster ReadBmp(const void* data, std::size_t size);

// Reads a BMP file; a file that cannot be opened, or is not a regular file,
// raises "Cannot open file %s".
Raster ReadBmpFile(const std::string& fileName);

// Gives raster, read from fileName a few rows at a time, the Origin that ReadBmpFile
// gives; nothing when the file no longer describes the raster's size and format.
void KeepBmpFileOrigin(const std::string& fileName, Raster& raster);

// The file and info headers, masks and colour table that WriteBmpFile puts before the rows.
std::string BmpHeaders(const Raster& raster);

// Writes raster as a BMP file through a temporary file renamed over the target;
// raises "Cannot create file %s" or "Stream write error", leaving an existing file as it was.
void WriteBmpFile(const Raster& raster, const std::string& fileName);

}  // namespace tesselvar

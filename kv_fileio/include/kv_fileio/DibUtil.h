#pragma once

#include "kv_fileio/DibInfo.h"
#include "kv_fileio/Export.h"
#include "kv_fileio/MemHandle.h"
#include "kv_fileio/ScreenBitmap.h"

#include <cstdint>

namespace kv_gen {

// Operations on packed DIBs held in memory handles. Every function checks its
// DIB with ParseDib; an unreadable one gives 0, null or false. Returned
// handles are new blocks that belong to the caller; arguments are never freed.

// A white DIB: the bit count becomes 1, 4, 8 or 24 (<= 1, <= 4, <= 8, <= 24;
// anything larger gives 4); the whole block is filled with 0xFF, then the
// header written (1 plane, uncompressed, image size 0, colours used 0).
// Null for a side outside 1..kMaxDibSide or no memory.
KV_FILEIO_API HMEMBLOCK CreateDIB(int32_t width, int32_t height, int bitCount);

// A palette for showing the DIB: its colour table, or a halftone palette
// (the 6 x 6 x 6 colour cube) when it has none. False for an unreadable DIB.
KV_FILEIO_API bool CreateDIBPalette(const HMEMBLOCK& dib, TPalette& outPalette);

// The DIB as a screen bitmap. The palette argument is accepted and unused:
// a true-colour screen needs none. Run-length rows are expanded
// (at most 64 MiB of rows). Null for an unreadable DIB.
KV_FILEIO_API TScreenBitmap DIBToBitmap(const HMEMBLOCK& dib, const TPalette* palette);

// A screen bitmap as a new DIB. A 32-bit screen bitmap gives 24 bits, image
// size filled in. The palette is not needed for that depth.
KV_FILEIO_API HMEMBLOCK BitmapToDIB(const TScreenBitmap& bitmap, const TPalette* palette);

// A screen bitmap as a DIB of another bit count (1, 4, 8, 16, 24, 32),
// uncompressed only. Indexed depths take the palette given, else a default
// (black and white; the 16 standard colours; the halftone palette), and
// each pixel its nearest entry.
KV_FILEIO_API HMEMBLOCK ChangeBitmapFormat(const TScreenBitmap& bitmap, int bitCount,
                                           uint32_t compression, const TPalette* palette);

// The DIB re-encoded at another bit count through a screen bitmap; an indexed
// source lends its colour table to an indexed target.
KV_FILEIO_API HMEMBLOCK ChangeDIBFormat(const HMEMBLOCK& dib, int bitCount, uint32_t compression);

// A new DIB of width x height (clamped to the picture) with the same depth
// and colour table, holding the top-left part of the picture. Null for
// run-length rows (ChangeDIBFormat expands them first).
KV_FILEIO_API HMEMBLOCK ClipDIB(const HMEMBLOCK& dib, int32_t width, int32_t height);

// A new 24-bit DIB scaled to exactly width x height by area averaging; other
// depths are brought to 24 bits first.
KV_FILEIO_API HMEMBLOCK ShrinkDIB(const HMEMBLOCK& dib, int32_t width, int32_t height);

// A larger canvas filled with 0xFF bytes (white in true colour) with the
// picture at its top-left. Null unless the new size is at least as large in
// both directions and larger in one.
KV_FILEIO_API HMEMBLOCK ResizeDIB(const HMEMBLOCK& dib, int32_t width, int32_t height);

KV_FILEIO_API int32_t DIBWidth(const HMEMBLOCK& dib);
// Number of rows (the height without its top-down sign).
KV_FILEIO_API int32_t DIBHeight(const HMEMBLOCK& dib);
// Address of the pixel rows.
KV_FILEIO_API uint8_t* FindDIBBits(HMEMBLOCK& dib);
KV_FILEIO_API const uint8_t* FindDIBBits(const HMEMBLOCK& dib);
// Bytes of the colour table: entries x 4, x 3 for core headers.
KV_FILEIO_API uint32_t PaletteSize(const HMEMBLOCK& dib);
// The colours-used field when set, else 2, 16, 256 for 1, 4, 8 bits, else 0.
KV_FILEIO_API uint32_t DIBNumColors(const HMEMBLOCK& dib);

// A copy of any block.
KV_FILEIO_API HMEMBLOCK CopyHandle(const HMEMBLOCK& handle);
// A zeroed block for header, colour table and rows of the header given, with
// the header copied in (image size computed when 0). Null for an impossible
// header or no memory.
KV_FILEIO_API HMEMBLOCK AllocRoomForDIB(const BITMAPINFOHEADER& header);
// Colours the screen's palette holds: 0, the screen has no palette.
KV_FILEIO_API int PalEntriesOnDevice();

// Writes "BM" file header and DIB to `path`, through a temporary file beside
// it that replaces the file only when complete. False on any error.
KV_FILEIO_API bool SaveDIB(const HMEMBLOCK& dib, const char* path);
// Reads a .bmp file into a new packed DIB; null for a missing, unreadable or
// malformed file (or one above kMaxDibFileSize).
KV_FILEIO_API HMEMBLOCK ReadDIBFile(const char* path);
inline constexpr uint64_t kMaxDibFileSize = uint64_t{256} << 20;

} // namespace kv_gen

// The size of a picture read from its file's header, before any decoder sees
// the file. The picture library makes no surface of 16,384 pixels wide or
// more, nor of 65,536 rows, and some of its decoders then write through the
// surface it could not make: such pictures must never reach it.
#pragma once
#include <cstdint>
#include <cstdio>

namespace basicrt::internal {

constexpr int64_t MAX_PICTURE_WIDTH = 16383;
constexpr int64_t MAX_PICTURE_HEIGHT = 65535;
// Width times height: a 32-bit surface of this many pixels still has a byte
// count that the library can hold in its signed 32-bit sizes.
constexpr int64_t MAX_PICTURE_PIXELS = int64_t{1} << 29;

// The largest width and height that any decoder the file could go to would
// ask for, found the way the picture library picks its decoder: by the
// file's first bytes, TGA by the name's extension alone. False when the file
// is of no kind the library reads, or its header is cut short or malformed.
bool picture_header_size(std::FILE* file, int64_t file_size, const char* extension, int64_t* width,
                         int64_t* height);

// A size that the picture library can make a surface of.
bool picture_size_allowed(int64_t width, int64_t height);

}  // namespace basicrt::internal

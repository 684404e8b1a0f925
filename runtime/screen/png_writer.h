// A small PNG writer: 8-bit RGB, no interlacing, rows deflated with zlib.
#pragma once
#include <cstdint>
#include <string>

namespace basicrt::internal {

// rgb holds height rows of width pixels, three bytes each. False with the
// reason in *error when the file cannot be written.
bool png_write(const std::string& path, const uint8_t* rgb, int32_t width, int32_t height, std::string* error);

}  // namespace basicrt::internal

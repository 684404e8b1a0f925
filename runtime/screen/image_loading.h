// Loading a picture file into a new image: 32-bit, 8-bit with the file's
// palette, or matched to the palette of dest_image.
#pragma once
#include <cstdint>

#include "runtime/core/basic_string.h"
#include "runtime/images/image_table.h"

namespace basicrt::internal {

// Mode 32 or 256, or without a mode the kind of dest_image. Result: the new
// image's handle; -1 when the name is empty or the file does not load; 0
// after an error.
ImageHandle load_image(BasicString* file_name, int32_t mode, bool mode_given);
// A name in the program's form ("\" separators); mode 32, 256, or -1 to
// match dest_image. Result: the new image's slot, or 0.
uint32_t load_image_file(const char* name, int32_t mode);

}  // namespace basicrt::internal

// The visible page as a PNG picture: a graphics page from its pixels, a
// text page as the display routine draws it. Main thread (it may draw a
// frame), or any thread once the program thread has stopped.
#pragma once
#include <string>

namespace basicrt::internal {

// False with the reason in *error.
bool screen_picture_write(const std::string& path, std::string* error);

}  // namespace basicrt::internal

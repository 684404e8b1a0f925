// The visible page as text: one line per text row, code page 437 as UTF-8,
// trailing spaces trimmed. A text page is read cell by cell; a graphics page
// through what PRINT wrote on it (text_shadow.h).
#pragma once
#include <string>

namespace basicrt::internal {

struct ImageRecord;

// The text of an image (a text page's cells, or a graphics image's shadow).
std::string image_text(const ImageRecord* image);
// The text of the displayed page; empty before there is one.
std::string visible_screen_text();
// Writes visible_screen_text() to the file; false with the reason in *error.
bool screen_text_write(const std::string& path, std::string* error);

}  // namespace basicrt::internal

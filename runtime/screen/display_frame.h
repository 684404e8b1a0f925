// The display routine: copies the displayed image (a 32-bit or palette
// graphics image, or a text page drawn with its font) into the window, with
// window sizing, full-screen modes and change detection. It runs on the
// main thread, which owns the window.
#pragma once
#include <atomic>
#include <cstdint>

struct SDL_Surface;

namespace basicrt::internal {

struct ImageRecord;

extern SDL_Surface* window_surface;
extern int32_t window_width;   // size last given to SDL_SetVideoMode, 0 before the first frame
extern int32_t window_height;
extern std::atomic<uint32_t> frame_count;  // bit 2: cursor phase, bit 3: blink phase
extern int32_t frame_valid;    // the window holds a complete frame of the current screen

// 0 windowed, 1 full screen in the best mode, 2 full screen in the best 4:3 mode.
extern std::atomic<int32_t> fullscreen_mode;
// -1 none, else the mode asked for; consumed by the next frame.
extern std::atomic<int32_t> fullscreen_request;
// Alt+Enter's pending steps through the modes: fullscreen_requests (shared state).

extern int32_t origin_x, origin_y;  // where the image sits in the surface
extern int32_t zoom_x, zoom_y;      // 1 or 2
// The program has hidden its window: no frame is drawn.
extern std::atomic<int32_t> window_hidden;

struct VideoMode {
  int32_t width, height;
};
// Full-screen sizes SDL offers (empty when it answers "any" or "none").
constexpr int32_t VIDEO_MODES_MAX = 256;
extern VideoMode video_modes[VIDEO_MODES_MAX];
extern int32_t video_mode_count;
extern bool video_modes_any;

// The input method's composition line: a 2048 x 32 surface that the
// input-method pass draws, and the width of what it shows (0: nothing to
// show). The display routine puts it at the window's top right.
extern SDL_Surface* composition_surface;
extern int32_t composition_width;

// Used in place of the surface when the surface's channel masks are not
// red 0xFF0000, green 0xFF00, blue 0xFF.
extern uint32_t* convert_buffer;

// Draws and presents one frame if there is anything to show.
void display_frame();
// The main loop's display step (odd passes): the frame while the display is
// automatic or a frame is asked for, then the window requests of the program.
void display_main_step();

// Size in pixels of what an image shows: graphics width x height, text
// columns x font width by rows x font height.
void display_content_size(const ImageRecord* image, int32_t* width, int32_t* height);
// The best full-screen mode and the best 4:3 mode for a content size among
// the listed modes; -1 when none fits.
void best_video_modes(int32_t content_width, int32_t content_height, int32_t* best, int32_t* best_four_three);
// The rows [first, last] of a text cell that the cursor fills, for cursor
// start and end lines and the font height; false when none.
bool text_cursor_rows(int32_t start, int32_t end, int32_t height, int32_t* first, int32_t* last);

}  // namespace basicrt::internal

/*
 * Checks the image table behind the screen runtime: the start text screen and its pages, the mode
 * palettes, making, freeing and copying images, SCREEN mode changes, and which images serve as
 * page 0, destination, source and the shown image. Each test runs on the ScreenTest fixture and
 * reads the shared globals (dest_image, dest_index, source_index, display_index, page_table, the
 * counters) right after calling the runtime. Made images come back as negative handles, and
 * image_record takes the negated handle as the table index. Between expected failures, clear_error
 * resets the error so each check sees only its own code.
 */
#include <atomic>
#include <thread>
#include <vector>

#include "runtime/images/display_lock.h"
#include "runtime/images/font_table.h"
#include "runtime/images/palettes.h"
#include "tests/screen/screen_fixture.h"

using namespace basicrt::internal;

using ImageTableTest = ScreenTest;

// Page 0 of the start screen is an 80 x 25 text image with font 16 whose pixels are text_memory
// itself. Page 1 starts 4096 elements further on, so each text page has its own slice of that
// memory. print_bottom is the row count less one, 25 - 1 = 24.
TEST_F(ImageTableTest, StartScreenIsEightTextPagesOverTextMemory) {
  const ImageRecord* page0 = dest_image;
  EXPECT_EQ(page0->width, 80);
  EXPECT_EQ(page0->height, 25);
  EXPECT_EQ(page0->font, 16);
  EXPECT_EQ(page0->pixels, text_memory);
  EXPECT_EQ(page0->print_bottom, 24);
  EXPECT_EQ(cell(page0, 1, 1), 0x0720);
  EXPECT_GE(page_count, 8u);
  EXPECT_EQ(image_record(page_table[1])->pixels, text_memory + 4096);
  EXPECT_TRUE(page0->flags & SCREEN_PAGE);
}

// Entries read as 0xAARRGGBB with full alpha, as blue at 0xFF0000FF shows.
TEST_F(ImageTableTest, PalettesFollowTheModeTable) {
  EXPECT_EQ(vga_palette[0], 0xFF000000u);
  EXPECT_EQ(vga_palette[6], 0xFFAA5500u);
  EXPECT_EQ(vga_palette[16 + 7], 0xFF616161u);
  EXPECT_EQ(vga_palette[32], 0xFF0000FFu);   // group 0 starts at blue
  EXPECT_EQ(vga_palette[33], 0xFF4100FFu);   // red raised one level
  EXPECT_EQ(vga_palette[32 + 8], 0xFFFF0000u);  // blue lowered to L0
  EXPECT_EQ(vga_palette[32 + 23], 0xFF0041FFu);  // last: green at L1
  EXPECT_EQ(vga_palette[248], 0xFF000000u);
  EXPECT_EQ(ega_palette[20], 0xFFAA5500u);
  // mode10_colours are 24-bit values without alpha, and each phase holds nine entries, so phase 1
  // starts at index 9.
  EXPECT_EQ(mode10_colours[5], 0x808080u);   // pseudo-colour 5 phase 0: level 1
  EXPECT_EQ(mode10_colours[9 + 5], 0xFFFFFFu);  // phase 1: level 2

  // A mode-9 image takes its palette entries from ega_palette at set indexes (entry 6 from 20,
  // entry 8 from 56), not from the first sixteen entries in order.
  ImageHandle nine = new_image(16, 16, 9, true);
  EXPECT_EQ(image_record(-nine)->palette[6], ega_palette[20]);
  EXPECT_EQ(image_record(-nine)->palette[8], ega_palette[56]);
  // In mode 2, entry 1 is white with a zero alpha byte, unlike the VGA entries.
  ImageHandle two = new_image(16, 16, 2, true);
  EXPECT_EQ(image_record(-two)->palette[1], 0x00FFFFFFu);
  // Mode 32 keeps no palette: foreground, background and colour mask are whole ARGB values.
  ImageHandle wide = new_image(16, 16, 32, true);
  const ImageRecord* w = image_record(-wide);
  EXPECT_EQ(w->palette, nullptr);
  EXPECT_EQ(w->foreground, 0xFFFFFFFFu);
  EXPECT_EQ(w->background, 0xFF000000u);
  EXPECT_EQ(w->colour_mask, 0xFFFFFFFFu);
  EXPECT_EQ(w->print_bottom, 0 + 1);  // 16 / 16 - 1 is 0: at least 1
}

// Each bad case returns handle 0 and raises error 5. Modes 3 and 14 are refused by new_image, and
// a width of 0, a height of -1 or a width of 70000 is out of range.
TEST_F(ImageTableTest, NewImageChecksAndNumbersSlots) {
  struct Bad {
    int w, h, mode;
  } bad[] = {{10, 10, 3}, {10, 10, 14}, {0, 10, 13}, {10, -1, 13}, {70000, 1, 13}};
  for (const Bad& b : bad) {
    clear_error();
    EXPECT_EQ(new_image(b.w, b.h, b.mode, true), 0);
    EXPECT_EQ(pending_error(), 5u) << b.w << "x" << b.h << " mode " << b.mode;
  }
  clear_error();
  // These handles are -2 or below. Freeing one and making an image of the same kind hands the same
  // handle back.
  ImageHandle first = new_image(4, 4, 13, true);
  EXPECT_LE(first, -2);
  ImageHandle second = new_image(4, 4, 13, true);
  EXPECT_LE(second, -2);
  EXPECT_NE(second, first);
  free_image(first, true);
  EXPECT_EQ(new_image(4, 4, 13, true), first);  // the freed slot is reused
  EXPECT_EQ(pending_error(), 0u);
}

// Handle 0 gives error 5 with either second argument. -1 and a handle far beyond the table give
// 258.
TEST_F(ImageTableTest, FreeImageRefusesPagesAndBadHandles) {
  free_image(0, true);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  free_image(-1, true);
  EXPECT_EQ(pending_error(), 258u);
  clear_error();
  free_image(-400000, true);
  EXPECT_EQ(pending_error(), 258u);
  clear_error();
  free_image(0, false);  // dest is the visible page
  EXPECT_EQ(pending_error(), 5u);
}

// Once h is both destination and source, free_image(0, false) frees it through the destination.
// Both indexes then fall back to the shown page's index rather than naming the freed slot.
TEST_F(ImageTableTest, FreeingTheDestinationFallsBackToTheDisplay) {
  ImageHandle h = new_image(8, 8, 13, true);
  select_dest(h);
  select_source(h);
  EXPECT_EQ(dest_handle(), h);
  free_image(0, false);
  EXPECT_EQ(pending_error(), 0u);
  EXPECT_EQ(dest_index, display_index.load());
  EXPECT_EQ(source_index, display_index.load());
}

// Mode 0 with false copies mode, colours, palette and print mode from the current destination.
// Font 8 comes with mode 13, as the screen mode table below also shows.
TEST_F(ImageTableTest, NewImageWithoutModeInheritsFromDestination) {
  ImageHandle base = new_image(20, 20, 13, true);
  select_dest(base);
  dest_image->foreground = 4;
  dest_image->background = 9;
  dest_image->palette[4] = 0xFF123456;
  dest_image->print_mode = 1;
  ImageHandle child = new_image(10, 10, 0, false);
  const ImageRecord* c = image_record(-child);
  EXPECT_EQ(c->mode, 13);
  EXPECT_EQ(c->foreground, 4u);
  EXPECT_EQ(c->background, 9u);
  EXPECT_EQ(c->palette[4], 0xFF123456u);
  EXPECT_EQ(c->print_mode, 1);
  EXPECT_EQ(c->font, 8);
}

// The copy gets its own pixel buffer and palette, so later writes to the original leave it as it
// was. A copy of page 0 is a plain image without SCREEN_PAGE.
TEST_F(ImageTableTest, CopyImageOwnsItsPixelsAndPalette) {
  ImageHandle h = new_image(3, 2, 13, true);
  ImageRecord* a = image_record(-h);
  a->pixels[5] = 77;
  ImageHandle copy = copy_image(h, true);
  ASSERT_LT(copy, -1);
  ImageRecord* b = image_record(-copy);
  EXPECT_NE(b->pixels, a->pixels);
  EXPECT_NE(b->palette, a->palette);
  EXPECT_EQ(b->pixels[5], 77);
  EXPECT_TRUE(b->flags & OWNS_PIXELS);
  a->pixels[5] = 1;
  a->palette[0] = 1;
  EXPECT_EQ(b->pixels[5], 77);
  EXPECT_EQ(b->palette[0], vga_palette[0]);
  ImageHandle page_copy_handle = copy_image(0, true);
  EXPECT_FALSE(image_record(-page_copy_handle)->flags & SCREEN_PAGE);
}

// page_copy needs equal width, height and colour depth. A 4 x 4 mode-13 image into a 4 x 5 one, or
// into a mode-12 one, gives error 5. On success the pixels are copied as they are.
TEST_F(ImageTableTest, PageCopyNeedsEqualImages) {
  ImageHandle a = new_image(4, 4, 13, true);
  ImageHandle b = new_image(4, 5, 13, true);
  page_copy(a, b);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  page_copy(-1, a);  // a bad handle is error 5 here
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  ImageHandle c = new_image(4, 4, 13, true);
  image_record(-a)->pixels[3] = 200;
  page_copy(a, c);
  EXPECT_EQ(image_record(-c)->pixels[3], 200);
  ImageHandle sixteen = new_image(4, 4, 12, true);
  page_copy(a, sixteen);  // 256 colours do not fit 16
  EXPECT_EQ(pending_error(), 5u);
}

// Each mode makes its page 0 with the listed size, font and foreground, and that page becomes the
// shown image. After the loop mode 13 is current, so its pixels are mode13_memory. Modes 3 to 6,
// 14, 32 and 256 are refused with error 5.
TEST_F(ImageTableTest, ScreenModesMakeTheirPages) {
  struct Case {
    int mode, width, height, font, foreground;
  } cases[] = {{1, 320, 200, 8, 3}, {2, 640, 200, 8, 1}, {7, 320, 200, 8, 15}, {8, 640, 200, 8, 15},
               {9, 640, 350, 14, 15}, {10, 640, 350, 14, 3}, {11, 640, 480, 16, 1},
               {12, 640, 480, 16, 15}, {13, 320, 200, 8, 15}};
  for (const Case& c : cases) {
    screen_select(c.mode, 0, 0, 0, 0, 1);
    ASSERT_EQ(pending_error(), 0u) << c.mode;
    const ImageRecord* im = dest_image;
    EXPECT_EQ(im->width, c.width) << c.mode;
    EXPECT_EQ(im->height, c.height) << c.mode;
    EXPECT_EQ(im->font, c.font) << c.mode;
    EXPECT_EQ(im->foreground, static_cast<uint32_t>(c.foreground)) << c.mode;
    EXPECT_EQ(display_image.load(), im);
    EXPECT_EQ(image_record(page_table[0]), im);
  }
  EXPECT_EQ(dest_image->pixels, mode13_memory);
  for (int bad : {3, 4, 5, 6, 14, 32, 256}) {
    clear_error();
    screen_select(bad, 0, 0, 0, 0, 1);
    EXPECT_EQ(pending_error(), 5u) << bad;
  }
}

// The start screen is already text mode 0, as the first test shows. Selecting it again therefore
// leaves both the shown index and screen_change_count unchanged.
TEST_F(ImageTableTest, ScreenZeroTwiceChangesNothing) {
  uint32_t shown = display_index.load();
  uint32_t changes = screen_change_count.load();
  screen_select(0, 0, 0, 0, 0, 1);
  EXPECT_EQ(display_index.load(), shown);
  EXPECT_EQ(screen_change_count.load(), changes);
}

// With 1 as the third argument, page 1 becomes the active page and, with no other visual page
// given, is also shown. PAGE_LIMIT itself is refused, so the limit is exclusive.
TEST_F(ImageTableTest, ActivePageAloneIsAlsoShown) {
  screen_select(0, 0, 1, 0, 0, 4);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(dest_index, page_table[1]);
  EXPECT_EQ(display_index.load(), page_table[1]);
  EXPECT_EQ(dest_image->pixels, text_memory + 4096);
  screen_select(0, 0, -1, 0, 0, 4);
  EXPECT_EQ(pending_error(), 5u);
  clear_error();
  screen_select(0, 0, static_cast<int32_t>(PAGE_LIMIT), 0, 0, 4);  // no page table of gigabytes
  EXPECT_EQ(pending_error(), 5u);
}

// requested_columns, requested_rows and requested_font shape the text mode that screen 0 makes,
// here 80 x 60 with font 8. Only the first switch to mode 12 after it uses font 8; going through
// screen 0 again and back to 12 gives font 16.
TEST_F(ImageTableTest, ScreenTwelveAfterEightyBySixtyUsesFontEight) {
  requested_columns = 80;
  requested_rows = 60;
  requested_font = 8;
  screen_select(0, 0, 0, 0, 0, 1);
  ASSERT_EQ(dest_image->height, 60);
  screen_select(12, 0, 0, 0, 0, 1);
  EXPECT_EQ(dest_image->font, 8);
  screen_select(0, 0, 0, 0, 0, 1);
  screen_select(12, 0, 0, 0, 0, 1);
  EXPECT_EQ(dest_image->font, 16);
}

// A handle in place of the mode makes that image page 0, both destination and shown, and marks it
// SCREEN_PAGE; selecting it again counts no change. Going back to screen 0 clears the flag but
// keeps the image valid. -1 gives error 258.
TEST_F(ImageTableTest, ScreenByHandleMakesTheImagePageZero) {
  ImageHandle h = new_image(1060, 600, 32, true);
  screen_select(h, 0, 0, 0, 0, 1);
  ASSERT_EQ(pending_error(), 0u);
  EXPECT_EQ(dest_handle(), h);
  EXPECT_EQ(display_handle(), h);
  EXPECT_TRUE(image_record(-h)->flags & SCREEN_PAGE);
  uint32_t changes = screen_change_count.load();
  screen_select(h, 0, 0, 0, 0, 1);  // already page 0
  EXPECT_EQ(screen_change_count.load(), changes);
  screen_select(0, 0, 0, 0, 0, 1);
  EXPECT_FALSE(image_record(-h)->flags & SCREEN_PAGE);
  EXPECT_TRUE(image_record(-h)->valid);
  screen_select(-1, 0, 0, 0, 0, 1);
  EXPECT_EQ(pending_error(), 258u);
}

// The display routine keeps reading the shown image while the program thread
// makes thousands of images; records must stay where they are.
TEST_F(ImageTableTest, ShownRecordStaysPutWhileTheTableGrows) {
  ImageHandle screen = new_image(64, 64, 32, true);
  screen_select(screen, 0, 0, 0, 0, 1);
  ImageRecord* shown = display_image.load();
  std::atomic<bool> stop{false};
  std::atomic<uint64_t> frames{0};
  // This thread reads as the display routine does: it loads display_image with acquire order and
  // reads every seventh pixel of the record's buffer and its size fields, counting frames as it
  // goes.
  std::thread display([&] {
    uint64_t sum = 0;
    while (!stop.load()) {
      const ImageRecord* im = display_image.load(std::memory_order_acquire);
      const auto* px = reinterpret_cast<const uint32_t*>(im->pixels);
      for (int i = 0; i < im->width * im->height; i += 7) sum += px[i];
      sum += im->width + im->height + im->mode;
      frames.fetch_add(1);
    }
    EXPECT_GT(sum, 0u);
  });
  // 1 x 1 images are made until image_capacity has grown by two IMAGE_TABLE_STEP steps, so the
  // table is enlarged while the thread reads. If records moved when the table grew, the saved
  // shown pointer would no longer match.
  uint32_t capacity = image_capacity;
  std::vector<ImageHandle> made;
  while (image_capacity < capacity + 2 * IMAGE_TABLE_STEP) made.push_back(new_image(1, 1, 13, true));
  while (frames.load() < 3) std::this_thread::yield();
  // By this point at least three frames of reading have happened, so the reader overlapped the
  // table's growth.
  stop.store(true);
  display.join();
  EXPECT_EQ(display_image.load(), shown);
  EXPECT_EQ(image_record(-screen), shown);
  EXPECT_EQ(pending_error(), 0u);
  // Freeing every made handle returns the slots for later tests.
  for (ImageHandle h : made) free_image(h, true);
}

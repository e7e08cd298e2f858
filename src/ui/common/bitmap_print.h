#pragma once
// Printing what a window shows: a picture of a box of the window, several pictures laid out on
// one page-sized picture, and a picture printed on the shared printer scaled to the page.
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "geometry/geometry.h"
#include "platform/bitmap.h"

class QWidget;

// The box as the window draws it, rendered off screen: windows that cover it on the screen
// never show in the picture. Null when either argument is null.
std::unique_ptr<platform::bitmap> capture_group_box(QWidget* window, QWidget* box);

// A width x height picture with picture i stretched into rectangle i, whose corners are
// fractions of the width and height (products cut toward zero); later pictures paint over
// earlier ones. Null for an empty list, lists of different lengths, or a size not above 0.
std::unique_ptr<platform::bitmap> compose_bitmaps(const std::vector<const platform::bitmap*>& bitmaps,
                                                  const std::vector<rectangle>& rectangles,
                                                  int width, int height);

// Printed width and height of a picture: the largest size with its proportions that fits the
// page on both sides, whole dots (at least one). (0, 0) for an empty picture or page.
std::pair<int, int> printed_size(int bitmap_width, int bitmap_height, int page_width,
                                 int page_height);

// orientation 1 = landscape, anything else portrait. Nothing happens for a null or empty
// picture. The job title names the document (and the PDF file when no printer is chosen).
// When the printer or the PDF file cannot be opened, the user is told why.
void print_bitmap(const platform::bitmap* bitmap, const std::string& title, int orientation);

// Asks where to save the picture (dialog title, proposed file), adds ".bmp" to a name without
// an extension and writes it. When it cannot be written the user is told why and the log
// names `command`. The path written; empty when the user cancelled or nothing was written.
std::string save_bitmap_as(const platform::bitmap& bitmap, const std::string& title,
                           const std::string& proposed, const std::string& command);

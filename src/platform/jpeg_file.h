#pragma once
// JPEG files made from pictures: colour, baseline (sequential, not progressive), the quality
// the caller asks for. Mail clients and older viewers all read baseline files.
#include <string>

namespace platform {

class bitmap;

// Writes the picture at the path, replacing a file there. Raises bitmap_error when the
// picture is empty or the file cannot be written; a half-written file is removed.
void save_jpeg(const bitmap& picture, const std::string& path, int quality = 90);

// The path with the extension of its file name replaced by ".jpg": the text from the last
// "." of the file name on; a file name without "." gets ".jpg" appended. Dots in folder
// names are left alone.
std::string jpeg_path_for(const std::string& path);

} // namespace platform

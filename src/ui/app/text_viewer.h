#pragma once
// A text viewer (TSimpleTextView) owned by a window, made, sized, shown and placed in one call.
#include <string>

class QWidget;
class TSimpleTextView;

// The viewer over `parent` with the caption and the text (Windows-1252), at the given place and
// size; its text in the point size when one is given (above 0).
TSimpleTextView* show_text_viewer(QWidget& parent, const std::string& caption,
                                  const std::string& text, int width, int height, int left,
                                  int top, int font_size = 0);

#pragma once
// What a window shows of a text from outside (a captured page, a file, an article, a title).
// Such a text can be megabytes on one line (minified pages, JSON answers), and a text widget
// lays a paragraph out as a whole on the window thread, in a time that grows faster than its
// length: a view of a bounded head, with no line longer than a bound, is laid out at once
// whatever the text. The text itself is left as it is for everything else.
#include <cstddef>
#include <string>
#include <string_view>

struct excerpt_bounds {
    std::size_t characters = 16 * 1024;  // of the text, at most
    std::size_t line = 1024;             // the longest line shown
};

// The head of the text, at most bounds.characters of it, each line longer than bounds.line
// broken into pieces of that length; when the text goes on, a last line says how much of it
// is not shown ("... 1000 more characters, 5000 in all"). A text within the bounds comes
// back as it is. A bound of 0 counts as 1.
std::string display_excerpt(std::string_view text, excerpt_bounds bounds = {});

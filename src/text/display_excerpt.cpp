#include "text/display_excerpt.h"

#include <algorithm>

std::string display_excerpt(std::string_view text, excerpt_bounds bounds)
{
    const std::size_t line_bound = std::max<std::size_t>(bounds.line, 1);
    const std::string_view head = text.substr(0, std::max<std::size_t>(bounds.characters, 1));
    std::string shown;
    shown.reserve(head.size() + head.size() / line_bound + 64);
    std::size_t run = 0;  // characters since the last line break
    for (const char c : head) {
        if (c == '\n') {
            run = 0;
        } else if (run == line_bound) {
            shown.push_back('\n');
            run = 1;
        } else {
            ++run;
        }
        shown.push_back(c);
    }
    if (head.size() < text.size()) {
        if (!shown.empty() && shown.back() != '\n')
            shown.push_back('\n');
        shown += "... " + std::to_string(text.size() - head.size()) + " more characters, " +
                 std::to_string(text.size()) + " in all";
    }
    return shown;
}

#include "text/text_search.h"

#include <string.h>

#include <algorithm>

std::size_t find_text(std::string_view text, std::string_view what, std::size_t from)
{
    if (from > text.size())
        return std::string_view::npos;
    if (what.empty())
        return from;
    // Occurrences that start in the first `near` bytes lie wholly inside the window.
    constexpr std::size_t near = 256;
    const std::size_t rest = text.size() - from;
    const std::size_t window = std::min(rest, near + what.size() - 1);
    const std::size_t found = text.substr(from, window).find(what);
    if (found != std::string_view::npos)
        return from + found;
    if (window == rest)
        return std::string_view::npos;
    const char* const start = text.data() + from + near;
    const void* const at = ::memmem(start, static_cast<std::size_t>(text.data() + text.size() - start),
                                    what.data(), what.size());
    return at ? static_cast<std::size_t>(static_cast<const char*>(at) - text.data())
              : std::string_view::npos;
}

#pragma once
// Lower case of single bytes and of whole texts, for the case-blind comparisons of names,
// keys and extensions.
#include <cctype>
#include <string>

namespace platform {

inline char lower(char c)
{
    return static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
}

inline std::string lower(std::string text)
{
    for (char& c : text)
        c = lower(c);
    return text;
}

} // namespace platform

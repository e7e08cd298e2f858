#pragma once
// Numbers written straight into a caller's buffer, for files of many numbers: the same text as
// platform::format_g12 ("%.12g" without the locale, "nan", "inf", "-inf") without a string
// per number.
#include <cstddef>

// The longest text write_g12 gives ("-1.23456789012e-308" and room to spare).
inline constexpr std::size_t g12_max_length = 24;

// Writes the value at out and returns the end of its text; out has g12_max_length bytes.
char* write_g12(char* out, double value);

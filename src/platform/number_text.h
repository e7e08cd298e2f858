#pragma once
// Numbers to and from text, always with "." as decimal separator whatever the process locale.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "platform/errors.h"

namespace platform {

// General format with 15 significant digits, shortest form, no trailing zeros:
// 1.5 -> "1.5", 100 -> "100", 1e20 -> "1E20", 0.1+0.2 -> "0.3".
std::string FloatToStr(double value);
// printf "%.12g" without the locale: the archive files' number form.
std::string format_g12(double value);
// printf-style "%.<digits>f" without the locale.
std::string FloatToStrF(double value, int digits);
// Shortest text that reads back the same double (round trip).
std::string format_round_trip(double value);

std::string IntToStr(long long value);

// Strict parsing: surrounding blanks allowed; empty, junk or trailing text raises EConvertError.
double StrToFloat(std::string_view text);
long long StrToInt64(std::string_view text);
int StrToInt(std::string_view text);
// The same, answering false instead of raising.
bool TryStrToFloat(std::string_view text, double& value);
bool TryStrToInt(std::string_view text, int& value);

// A size in bytes as the messages give it: "4 MB", "512 KB", "900 bytes" (the largest unit
// that divides it).
std::string byte_size_text(std::size_t bytes);

} // namespace platform

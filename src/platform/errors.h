#pragma once
#include <stdexcept>
#include <string>

namespace platform {

// Raised by the strict conversions (text to number, date encoding and parsing) when the
// input is not a valid value. Callers that want a fallback value catch it.
class EConvertError : public std::runtime_error {
public:
    explicit EConvertError(const std::string& what) : std::runtime_error(what) {}
};

} // namespace platform

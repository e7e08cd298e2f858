#pragma once
// The zone the computer keeps, set for the lifetime of a test: the TZ variable, read again by
// the C library's clock (tzset), and the one before given back at the end. Set it while no
// other thread of the test runs, as a computer's zone is set before its programs start.
#include <cstdlib>
#include <ctime>
#include <optional>
#include <string>

namespace test_support {

class computer_zone {
public:
    explicit computer_zone(const std::string& zone)
    {
        if (const char* before = std::getenv("TZ"))
            before_ = before;
        ::setenv("TZ", zone.c_str(), 1);
        ::tzset();
    }
    ~computer_zone()
    {
        if (before_)
            ::setenv("TZ", before_->c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    computer_zone(const computer_zone&) = delete;
    computer_zone& operator=(const computer_zone&) = delete;

private:
    std::optional<std::string> before_;
};

} // namespace test_support

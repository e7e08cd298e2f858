#pragma once
// A temporary installation with the settings built over it, a share whose archive holds
// half-hourly ticks over a few weekdays, and the program's job owner, for the analysers' runs.
#include <charconv>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "runtime/job_owner.h"
#include "support/installation_fixture.h"

namespace analysis_test {

inline std::string number(double v)
{
    char buf[40];
    const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::general, 12);
    return std::string(buf, r.ptr);
}

class analysis_fixture : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        share = std::make_unique<equity>(archive(), "ABC", "LSE", "FTSE_100", "UK", "Abc Plc",
                                         "ABC.L", "ABC.LD", "ABCC", "ABCT", "ABCV");
    }
    void TearDown() override
    {
        jobs.reset();
        share.reset();
        installation_fixture::TearDown();
    }

    // Ticks every half hour from 08:00 to 16:30 on the weekdays from Monday 4 March 2024,
    // swinging around 100 with a steady rise.
    void write_ticks(int days, bool flat = false)
    {
        int k = 0;
        for (int d = 0; d < days + days / 5 * 2 + 2; ++d) {
            const double day = monday + d;
            if (platform::DayOfWeek(day) == 1 || platform::DayOfWeek(day) == 7)
                continue;
            if (k / 18 >= days)
                break;
            std::string ticks = intraday_header("ABC", "LSE");
            for (int half = 16; half <= 33; ++half, ++k) {
                const double t = day + half / 48.0;
                const double price = flat ? 100 : 100 + 0.05 * k + ((k * 7) % 11) * 0.3;
                ticks += number(t) + " " + number(price) + " -1\n";
            }
            install.write_file(share_dir + intraday_file_name("ABC", day), ticks);
        }
        last_day = monday + 30;
    }

    data_selection selection() const
    {
        return data_selection(monday, last_day, "30_MINUTE", share.get(), market_region::uk);
    }

    std::vector<std::string> errors() const { return test_support::log_messages(error_lines()); }

    const std::string share_dir = "data_archive/LSE/FTSE_100/ABC/";
    const double monday = platform::EncodeDate(2024, 3, 4);
    double last_day = monday + 30;
    std::unique_ptr<equity> share;
    std::unique_ptr<job_owner> jobs = std::make_unique<job_owner>();
};

} // namespace analysis_test

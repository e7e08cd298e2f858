#pragma once
// A temporary installation with the program settings, a clock the test sets, and helpers
// for the capture tests.
#include <atomic>
#include <chrono>
#include <functional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <QCoreApplication>
#include <gtest/gtest.h>

#include "capture/data_reader.h"
#include "capture/data_source.h"
#include "capture/scheduled_source.h"
#include "platform/datetime.h"
#include "platform/thread.h"
#include "support/installation_fixture.h"

namespace capture_test {

inline constexpr double one_second = 1.0 / 86400.0;

// Wednesday 10 January 2024 at the given time of day.
inline platform::TDateTime wednesday_at(int hour, int minute = 0, int second = 0)
{
    return platform::EncodeDate(2024, 1, 10) + platform::EncodeTime(hour, minute, second, 0);
}

// Saturday 13 January 2024 at the given time of day.
inline platform::TDateTime saturday_at(int hour, int minute = 0, int second = 0)
{
    return platform::EncodeDate(2024, 1, 13) + platform::EncodeTime(hour, minute, second, 0);
}

inline std::string block_of(const data_source& source)
{
    std::ostringstream out;
    source.write_config(out);
    return out.str();
}

// Runs the window thread's events and synchronised calls until the condition holds; false on
// time-out.
inline bool pump_until(const std::function<bool()>& condition,
                       std::chrono::milliseconds timeout = std::chrono::seconds(10))
{
    const auto deadline = std::chrono::steady_clock::now() + timeout;
    while (!condition()) {
        if (std::chrono::steady_clock::now() > deadline)
            return false;
        QCoreApplication::processEvents();
        platform::process_synchronised_calls();
        std::this_thread::sleep_for(std::chrono::microseconds(200));
    }
    return true;
}

class capture_fixture : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        now_ = wednesday_at(12);
        platform::set_clock([this] { return now_.load(); });
        installation_fixture::SetUp();
    }

    void set_now(platform::TDateTime when) { now_ = when; }
    void advance_seconds(double seconds) { now_ = now_.load() + seconds * one_second; }
    platform::TDateTime now() const { return now_; }

    std::vector<std::string> errors() const { return test_support::log_messages(error_lines()); }
    std::vector<std::string> activities() const
    {
        return test_support::log_messages(activity_lines());
    }
    bool error_logged(const std::string& part) const { return logged(errors(), part); }
    bool activity_logged(const std::string& part) const { return logged(activities(), part); }

private:
    static bool logged(const std::vector<std::string>& lines, const std::string& part)
    {
        for (const auto& line : lines)
            if (line.find(part) != std::string::npos)
                return true;
        return false;
    }

    std::atomic<platform::TDateTime> now_{0.0};
};

// A source of no listed kind whose fetch the test provides; it writes no block of the
// configuration files.
inline constexpr block_form no_block_form{};

class test_source : public scheduled_source {
public:
    explicit test_source(std::string id, std::function<std::string()> fetch = {})
        : scheduled_source(false, no_block_form), id_(std::move(id)), fetch_(std::move(fetch))
    {
    }

    source_kind kind() const override { return source_kind::unknown; }
    std::string get_identifier() const override { return id_; }
    // Each test source reads a place of its own, named by its id.
    std::string get_place() const override { return id_; }
    void write_config(std::ostream& out) const override { out << "<test_source/>\n"; }
    void update() override
    {
        run_update([this] {
            ++fetches;
            text = fetch_ ? fetch_() : id_ + " text";
        });
    }
    std::string get_market_subgroups() const override { return "FTSE_100"; }

    std::atomic<int> fetches{0};

private:
    std::string id_;
    std::function<std::string()> fetch_;
};

// The fixture with a Data Capture core object over the installation: the test's SetUp makes
// it; it goes before the installation does.
class reader_fixture : public capture_fixture {
protected:
    void TearDown() override
    {
        reader.reset();
        capture_fixture::TearDown();
    }

    test_source* add_test_source(const std::string& id, std::function<std::string()> fetch = {})
    {
        auto source = std::make_unique<test_source>(id, std::move(fetch));
        test_source* raw = source.get();
        reader->add_source(std::move(source));
        return raw;
    }

    std::unique_ptr<data_reader> reader;
};

} // namespace capture_test

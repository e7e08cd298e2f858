// Another program writing the user's ".pfl" at the very moments the program saves and reads it.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <memory>
#include <set>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <time.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "platform/files.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "portfolio_test_support.h"
#include "support/installation_fixture.h"
#include "support/recorded_dialogs.h"
#include "text/file_text.h"

namespace {

using namespace portfolio_test;

// The trades put in by hand ("HAND<n>.LSE") that a portfolio file's bytes hold.
std::set<std::string> hand_trades_in(const std::string& bytes)
{
    std::set<std::string> keys;
    portfolio read;
    try {
        portfolio_file::read(read, bytes);
    } catch (const portfolio_file_error&) {
        return keys;
    }
    for (const auto& t : read.get_trades())
        if (t->get_symbol_key().starts_with("HAND"))
            keys.insert(t->get_symbol_key());
    return keys;
}

std::string hand_key(int n)
{
    return "HAND" + std::to_string(n) + ".LSE";
}

// How an editor puts its file in place.
enum class editor_write { renamed_into_place, written_in_place };

// Writes `bytes` as the editor does; false when it could not.
bool editor_save(const std::string& path, const std::string& bytes, editor_write how)
{
    const std::string target = how == editor_write::renamed_into_place ? path + ".editor" : path;
    const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
    if (fd < 0)
        return false;
    const bool whole = platform::write_all(fd, bytes);
    ::close(fd);
    return whole && (how == editor_write::written_in_place ||
                     std::rename(target.c_str(), path.c_str()) == 0);
}

class PortfolioOutsideWrites : public test_support::installation_fixture {
protected:
    // Ann's file with one open trade on AAA.LSE, written now, and her portfolio read from it.
    std::unique_ptr<portfolio> ann_with_one_trade()
    {
        const portfolio_context context{install.install_dir(), {}};
        portfolio start(context);
        start.set_user_name("ann");
        start.add_trade(make_composite("AAA", "LSE", 1));
        install.write_file("portfolio/ann.pfl", portfolio_file::to_text(start));
        auto ann = std::make_unique<portfolio>(context);
        ann->load_from_file(install.path("portfolio/ann.pfl"));
        return ann;
    }
};

// An editor adds one trade after another to ann's file by hand, each time reading the file as
// it stands and saving it again, while the program revalues her open trade (a save at each
// new price) and looks for outside edits, over and over: each edit meets the program's next
// save or reading within milliseconds. A file of some hundred kilobytes takes a few
// milliseconds to read and to write, as a user's file of years of trades does. Every trade
// added by hand ends in the file (the program read it, or the edit came after), or in a file
// kept aside that the user was told of; none is written over unseen.
TEST_F(PortfolioOutsideWrites, AnEditRacingTheProgramsSavesAndReadingsIsKeptOrKeptAsideAndSaid)
{
    const struct {
        const char* name;
        editor_write how;
    } editors[] = {
        {"an editor renaming its file into place", editor_write::renamed_into_place},
        {"an editor writing the file in place", editor_write::written_in_place},
    };
    const portfolio_context context{install.install_dir(), {}};
    const std::string folder = install.path("portfolio");
    for (const auto& editor : editors) {
        SCOPED_TRACE(editor.name);
        std::filesystem::remove_all(folder);
        std::filesystem::create_directories(folder);
        std::filesystem::remove_all(install.path("log"));
        const std::string file = folder + "/ann.pfl";
        {
            portfolio start(context);
            start.set_user_name("ann");
            for (int i = 0; i < 150; ++i)
                start.add_trade(make_composite("OLD" + std::to_string(i), "LSE", 1));
            start.add_trade(make_composite("VOD", "LSE", 1));
            install.write_file("portfolio/ann.pfl", portfolio_file::to_text(start));
        }
        test_support::recorded_dialogs dialogs;
        portfolio ann(context);
        ann.load_from_file(file);

        constexpr int edits = 30;
        std::atomic<int> program_steps{0};
        std::atomic<bool> editor_done{false};
        std::atomic<int> editor_failures{0};
        std::thread by_hand([&] {
            int step_seen = 0;
            for (int n = 1; n <= edits; ++n) {
                // Each edit follows a step of the program, and meets its next one.
                while (program_steps.load() == step_seen && !editor_done.load())
                    std::this_thread::yield();
                step_seen = program_steps.load();
                std::string bytes;
                portfolio edited(context);
                try {
                    if (!load_file_bytes(file, bytes))
                        throw portfolio_file_error("unreadable");
                    portfolio_file::read(edited, bytes);
                } catch (const portfolio_file_error&) {
                    ++editor_failures;
                    continue;
                }
                edited.add_trade(make_composite("HAND" + std::to_string(n), "LSE", 1));
                if (!editor_save(file, portfolio_file::to_text(edited), editor.how))
                    ++editor_failures;
            }
            editor_done = true;
        });
        // Bounded in time as well, should the editor stall.
        const auto give_up = std::chrono::steady_clock::now() + std::chrono::seconds(120);
        for (int step = 1; !editor_done.load() && std::chrono::steady_clock::now() < give_up;
             ++step) {
            ann.revalue_open_trades(price_of_share("VOD.LSE", 100 + step));
            ann.follow_outside_edit(true);
            ++program_steps;
        }
        editor_done = true;
        by_hand.join();
        ASSERT_EQ(editor_failures.load(), 0);
        ann.follow_outside_edit(true);

        // What the file holds, what the program holds, and what was kept aside and said.
        const std::set<std::string> in_file = hand_trades_in(install.read_file("portfolio/ann.pfl"));
        std::set<std::string> held;
        for (const auto& t : ann.get_trades())
            if (t->get_symbol_key().starts_with("HAND"))
                held.insert(t->get_symbol_key());
        EXPECT_EQ(held, in_file);
        std::set<std::string> kept;
        // The error log as written (the settings keep only its last lines).
        std::string errors;
        for (const auto& entry : std::filesystem::directory_iterator(install.path("log")))
            if (entry.path().filename().string().starts_with("error_"))
                errors += install.read_file("log/" + entry.path().filename().string());
        for (const auto& entry : std::filesystem::directory_iterator(folder)) {
            const std::string path = entry.path().string();
            if (!entry.path().filename().string().starts_with("ann.pfl.outside"))
                continue;
            const bool said = std::any_of(
                dialogs->messages.begin(), dialogs->messages.end(),
                [&](const auto& m) { return m.text.find(" is kept as " + path + ":") != std::string::npos; });
            EXPECT_TRUE(said) << path;
            EXPECT_NE(errors.find(" is kept as " + path + ":"), std::string::npos) << path;
            const std::set<std::string> there = hand_trades_in(install.read_file(
                "portfolio/" + entry.path().filename().string()));
            kept.insert(there.begin(), there.end());
        }
        for (int n = 1; n <= edits; ++n)
            EXPECT_TRUE(in_file.contains(hand_key(n)) || kept.contains(hand_key(n)))
                << hand_key(n) << " was written over";
        // No file of the program's own writing is left behind.
        for (const auto& entry : std::filesystem::directory_iterator(folder))
            EXPECT_FALSE(platform::is_own_temporary_name(entry.path().filename().string()))
                << entry.path();
    }
}

// An edit written in place in the same tick of the file system's clock as the file the program
// read, or as its own save, leaves the file's place, size and time as they were: the program,
// which read or wrote the file a moment before, goes by its bytes, and finds the edit.
TEST_F(PortfolioOutsideWrites, AnEditInTheSameTickAsTheFileReadOrSavedIsFound)
{
    for (const bool saved : {false, true}) {
        SCOPED_TRACE(saved ? "after the program's save" : "after the program's read");
        test_support::recorded_dialogs dialogs;
        const std::unique_ptr<portfolio> held = ann_with_one_trade();
        portfolio& ann = *held;
        const std::string file = install.path("portfolio/ann.pfl");
        if (saved)
            ASSERT_EQ(ann.revalue_open_trades(price_of_share("AAA.LSE", 120)), 1);

        std::string after = install.read_file("portfolio/ann.pfl");
        after.replace(after.find("AAA"), 3, "BBB");
        platform::file_state read;
        ASSERT_TRUE(platform::look_at_file(file, read));
        ASSERT_TRUE(editor_save(file, after, editor_write::written_in_place));
        // The same tick: the time the file had.
        const timespec times[2] = {{0, UTIME_OMIT},
                                   {static_cast<time_t>(read.modified_ns / 1000000000),
                                    static_cast<long>(read.modified_ns % 1000000000)}};
        ASSERT_EQ(::utimensat(AT_FDCWD, file.c_str(), times, 0), 0);
        platform::file_state now;
        ASSERT_TRUE(platform::look_at_file(file, now));
        ASSERT_TRUE(now.same_as(read));

        EXPECT_NE(ann.follow_outside_edit(false), "");
        ASSERT_EQ(ann.get_trades().size(), 1u);
        EXPECT_EQ(ann.get_trades()[0]->get_symbol_key(), "BBB.LSE");
    }
}

// Counts the times a file of a folder is opened, by this program or another, from its making.
class file_opens {
public:
    file_opens(const std::string& folder, std::string name) : name_(std::move(name))
    {
        fd_ = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        // The closes too: the queue takes a notice equal to the one before it for that one.
        watching_ = fd_ >= 0 &&
                    ::inotify_add_watch(fd_, folder.c_str(), IN_OPEN | IN_CLOSE) >= 0;
    }
    ~file_opens()
    {
        if (fd_ >= 0)
            ::close(fd_);
    }
    file_opens(const file_opens&) = delete;
    file_opens& operator=(const file_opens&) = delete;

    bool watching() const { return watching_; }
    // The opens since the last call (each open is noted as it is made).
    int count()
    {
        int opens = 0;
        alignas(inotify_event) char buffer[4096];
        for (;;) {
            const ssize_t got = ::read(fd_, buffer, sizeof buffer);
            if (got <= 0)
                return opens;
            for (ssize_t at = 0; at < got;) {
                const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
                if ((event->mask & IN_OPEN) != 0 && event->len > 0 && name_ == event->name)
                    ++opens;
                at += static_cast<ssize_t>(sizeof(inotify_event) + event->len);
            }
        }
    }

private:
    std::string name_;
    int fd_ = -1;
    bool watching_ = false;
};

// The revaluation after every capture read looks for an edit on the window thread. Once the
// clock the file system stamps files with has moved past the program's own save, the next
// look reads the file once, and the looks after it go by the file's place, size and time
// alone, which tell every later write. An edit made after them is found.
TEST_F(PortfolioOutsideWrites, LooksAfterASaveReadTheFileOnceItsClockHasMovedOn)
{
    test_support::recorded_dialogs dialogs;
    const std::unique_ptr<portfolio> held = ann_with_one_trade();
    portfolio& ann = *held;
    const std::string file = install.path("portfolio/ann.pfl");
    ASSERT_EQ(ann.revalue_open_trades(price_of_share("AAA.LSE", 120)), 1);
    platform::file_state saved;
    ASSERT_TRUE(platform::look_at_file(file, saved));
    // Well past the tick of the save's time.
    const auto stamp_clock = [] {
        timespec now {};
        ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
        return now.tv_sec * 1000000000LL + now.tv_nsec;
    };
    while (stamp_clock() < saved.modified_ns + 20000000LL)
        std::this_thread::yield();

    file_opens opens(install.path("portfolio"), "ann.pfl");
    ASSERT_TRUE(opens.watching());
    for (int look = 0; look < 5; ++look)
        EXPECT_EQ(ann.follow_outside_edit(false), "");
    EXPECT_LE(opens.count(), 1);

    std::string after = install.read_file("portfolio/ann.pfl");
    after.replace(after.find("AAA"), 3, "BBB");
    ASSERT_TRUE(editor_save(file, after, editor_write::written_in_place));
    EXPECT_NE(ann.follow_outside_edit(false), "");
    ASSERT_EQ(ann.get_trades().size(), 1u);
    EXPECT_EQ(ann.get_trades()[0]->get_symbol_key(), "BBB.LSE");
}

} // namespace

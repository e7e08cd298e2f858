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

#include <csignal>
#include <cstdio>

#include <fcntl.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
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
enum class editor_write {
    renamed_into_place,  // written beside it, then renamed over it
    written_in_place,    // truncated and written in one write
    written_in_pieces,   // truncated and written 4 kB at a time, a fraction of a millisecond apart
    held_open,           // through a descriptor it keeps from its first edit to its last
};

// An editor of the user's file: it reads the file as it stands and saves its edit as its kind
// does. One that holds the file open reads and writes through its own descriptor, as an editor
// that keeps its file open does.
class editor {
public:
    editor(std::string path, editor_write how) : path_(std::move(path)), how_(how)
    {
        if (how_ == editor_write::held_open)
            fd_ = ::open(path_.c_str(), O_RDWR | O_CLOEXEC);
    }
    ~editor() { let_go(); }
    editor(const editor&) = delete;
    editor& operator=(const editor&) = delete;

    void let_go()
    {
        if (fd_ >= 0)
            ::close(fd_);
        fd_ = -1;
    }
    bool read(std::string& bytes) const
    {
        if (how_ != editor_write::held_open)
            return load_file_bytes(path_, bytes);
        struct stat status {};
        if (::fstat(fd_, &status) != 0)
            return false;
        bytes.assign(static_cast<std::size_t>(status.st_size), '\0');
        return ::pread(fd_, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
    }
    // Writes `bytes` as the editor does; false when it could not.
    bool save(const std::string& bytes) const
    {
        if (how_ == editor_write::held_open)
            return ::ftruncate(fd_, 0) == 0 && ::pwrite(fd_, bytes.data(), bytes.size(), 0) ==
                                                   static_cast<ssize_t>(bytes.size());
        const std::string target =
            how_ == editor_write::renamed_into_place ? path_ + ".editor" : path_;
        const int fd = ::open(target.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        bool whole = true;
        if (how_ == editor_write::written_in_pieces) {
            for (std::size_t at = 0; whole && at < bytes.size(); at += 4096) {
                whole = platform::write_all(fd, std::string_view(bytes).substr(at, 4096));
                const auto pause = std::chrono::microseconds(100 + (at / 4096 % 10) * 100);
                std::this_thread::sleep_for(pause);
            }
        } else {
            whole = platform::write_all(fd, bytes);
        }
        ::close(fd);
        return whole && (how_ != editor_write::renamed_into_place ||
                         std::rename(target.c_str(), path_.c_str()) == 0);
    }

private:
    const std::string path_;
    const editor_write how_;
    int fd_ = -1;
};

// Writes `bytes` as an editor of that kind does; false when it could not.
bool editor_save(const std::string& path, const std::string& bytes, editor_write how)
{
    return editor(path, how).save(bytes);
}

class PortfolioOutsideWrites : public test_support::installation_fixture {
protected:
    const portfolio_context context{install.install_dir(), {}};
    // Writes ann's portfolio of one open trade on VOD.LSE at `relative`.
    void write_ann(const std::string& relative) const
    {
        portfolio start(context);
        start.set_user_name("ann");
        start.add_trade(make_composite("VOD", "LSE", 1));
        install.write_file(relative, portfolio_file::to_text(start));
    }
    // Ann's portfolio read from her file of one open trade on VOD.LSE, written now.
    std::unique_ptr<portfolio> ann_with_one_trade()
    {
        write_ann("portfolio/ann.pfl");
        auto ann = std::make_unique<portfolio>(context);
        ann->load_from_file(install.path("portfolio/ann.pfl"));
        return ann;
    }
};

// An editor adds one trade after another to ann's file by hand, each time reading the file as
// it stands and saving it again, while the program revalues her open trade (a save at each
// new price) and looks for outside edits, over and over: each edit meets the program's next
// save or reading within milliseconds. The editor renames its file into place, writes it in
// place in one write or in pieces, or holds it open from its first edit to its last. A file of some hundred kilobytes takes a few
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
        {"an editor writing the file in pieces", editor_write::written_in_pieces},
        {"an editor holding the file open", editor_write::held_open},
    };
    const std::string folder = install.path("portfolio");
    for (const auto& kind : editors) {
        SCOPED_TRACE(kind.name);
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
            editor hand(file, kind.how);
            int step_seen = 0;
            for (int n = 1; n <= edits; ++n) {
                // Each edit follows a step of the program, and meets its next one.
                while (program_steps.load() == step_seen && !editor_done.load())
                    std::this_thread::yield();
                step_seen = program_steps.load();
                std::string bytes;
                portfolio edited(context);
                try {
                    if (!hand.read(bytes))
                        throw portfolio_file_error("unreadable");
                    portfolio_file::read(edited, bytes);
                } catch (const portfolio_file_error&) {
                    ++editor_failures;
                    continue;
                }
                edited.add_trade(make_composite("HAND" + std::to_string(n), "LSE", 1));
                if (!hand.save(portfolio_file::to_text(edited)))
                    ++editor_failures;
            }
            hand.let_go();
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
        if (saved) {
            ASSERT_EQ(ann.revalue_open_trades(price_of_share("VOD.LSE", 120)), 1);
        }

        std::string after = install.read_file("portfolio/ann.pfl");
        after.replace(after.find("VOD"), 3, "BBB");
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
    ASSERT_EQ(ann.revalue_open_trades(price_of_share("VOD.LSE", 120)), 1);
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
    after.replace(after.find("VOD"), 3, "BBB");
    ASSERT_TRUE(editor_save(file, after, editor_write::written_in_place));
    EXPECT_NE(ann.follow_outside_edit(false), "");
    ASSERT_EQ(ann.get_trades().size(), 1u);
    EXPECT_EQ(ann.get_trades()[0]->get_symbol_key(), "BBB.LSE");
}

// A shell script as another program: it runs `script` with the file as $1, its input and
// output through pipes, and is ended with the test.
class script_process {
public:
    script_process(const std::string& script, const std::string& file)
    {
        int in[2];
        int out[2];
        if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0)
            return;
        pid_ = ::fork();
        if (pid_ == 0) {
            ::dup2(in[0], 0);
            ::dup2(out[1], 1);
            ::execl("/bin/sh", "sh", "-c", script.c_str(), "sh", file.c_str(), nullptr);
            ::_exit(127);
        }
        ::close(in[0]);
        ::close(out[1]);
        to_ = in[1];
        from_ = ::fdopen(out[0], "r");
    }
    ~script_process()
    {
        if (to_ >= 0)
            ::close(to_);
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        if (from_ != nullptr)
            std::fclose(from_);
    }
    script_process(const script_process&) = delete;
    script_process& operator=(const script_process&) = delete;

    // The next line it writes, without its end; "" when it ended.
    std::string line()
    {
        char buffer[256];
        if (from_ == nullptr || std::fgets(buffer, sizeof buffer, from_) == nullptr)
            return {};
        std::string text = buffer;
        if (text.ends_with('\n'))
            text.pop_back();
        return text;
    }
    void say(const std::string& text) const { platform::write_all(to_, text + "\n"); }

private:
    pid_t pid_ = -1;
    int to_ = -1;
    std::FILE* from_ = nullptr;
};

// A script opens ann's file to append (`exec 3>>ann.pfl`) before the program saves it, and
// writes through that descriptor after the save: what it wrote went to the file the save took
// out, which is kept aside and said once, the script's holding it said too; the portfolio and
// its file stay as the program saved them.
TEST_F(PortfolioOutsideWrites, WhatAWriterHoldingTheFileOpenWritesAfterASaveIsKeptAsideAndSaid)
{
    write_ann("portfolio/ann.pfl");
    const std::string file = install.path("portfolio/ann.pfl");
    test_support::recorded_dialogs dialogs;
    portfolio ann(context);
    ann.load_from_file(file);

    script_process script(
        "exec 3>>\"$1\"; echo opened; read go; echo '<!-- added by the script -->' >&3; "
        "echo written; read end",
        file);
    ASSERT_EQ(script.line(), "opened");
    ASSERT_EQ(ann.revalue_open_trades(price_of_share("VOD.LSE", 150)), 1);
    const std::string saved = install.read_file("portfolio/ann.pfl");
    ASSERT_NE(saved.find("150"), std::string::npos);
    script.say("go");
    ASSERT_EQ(script.line(), "written");

    EXPECT_EQ(ann.follow_outside_edit(true), "");
    const std::string kept = file + ".outside.bak";
    ASSERT_TRUE(std::filesystem::exists(kept));
    EXPECT_TRUE(install.read_file("portfolio/ann.pfl.outside.bak")
                    .ends_with("<!-- added by the script -->\n"));
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_NE(dialogs->messages[0].text.find(" is kept as " + kept + ":"), std::string::npos);
    EXPECT_NE(dialogs->messages[0].text.find("still holds the file open"), std::string::npos);
    EXPECT_EQ(install.read_file("portfolio/ann.pfl"), saved);
    ann.follow_outside_edit(true);
    EXPECT_EQ(dialogs->messages.size(), 1u);
}

// Another program truncates ann's file and writes it again 4 kB at a time, stopping after its
// first piece until the program has read the file: the program's reading comes out cut, and
// the program reads the file again once the writer has finished, taking it whole.
TEST_F(PortfolioOutsideWrites, AReadingCutByAWriterInPiecesIsReadAgainOnceTheFileIsStill)
{
    portfolio start(context);
    start.set_user_name("ann");
    for (int i = 0; i < 60; ++i)
        start.add_trade(make_composite("OLD" + std::to_string(i), "LSE", 1));
    const std::string text = portfolio_file::to_text(start);
    ASSERT_GT(text.size(), 3 * 4096u);
    const std::string file = install.path("portfolio/ann.pfl");
    install.write_file("portfolio/ann.pfl", text.substr(0, 4096));

    const int watch = ::inotify_init1(IN_CLOEXEC);
    ASSERT_GE(watch, 0);
    ASSERT_GE(::inotify_add_watch(watch, file.c_str(), IN_CLOSE_NOWRITE), 0);
    // Open from its first piece to its last, as a writer that truncated the file holds it.
    const int fd = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(fd, 0);
    std::thread writer([&] {
        // Until a reader has read the first piece and let the file go.
        alignas(inotify_event) char events[4096];
        [[maybe_unused]] const auto got = ::read(watch, events, sizeof events);
        for (std::size_t at = 4096; at < text.size(); at += 4096) {
            platform::write_all(fd, std::string_view(text).substr(at, 4096));
            std::this_thread::sleep_for(std::chrono::microseconds(300));
        }
        ::close(fd);
    });
    test_support::recorded_dialogs dialogs;
    portfolio ann(context);
    ann.load_from_file(file);
    writer.join();
    ::close(watch);

    EXPECT_FALSE(ann.read_with_losses());
    EXPECT_EQ(ann.get_trades().size(), 60u);
    EXPECT_EQ(install.read_file("portfolio/ann.pfl"), text);
    EXPECT_FALSE(std::filesystem::exists(file + ".bak"));
}

// A reading cut by a writer that stopped in the middle of its write, holding the file open,
// is read with losses: the program saves nothing over it while the writer holds it (neither
// the revaluation's save nor a change), and takes the file whole once the writer has finished.
TEST_F(PortfolioOutsideWrites, AReadingCutIsNotSavedOverTheFileWhileAnotherProgramWritesIt)
{
    portfolio start(context);
    start.set_user_name("ann");
    start.add_trade(make_composite("VOD", "LSE", 1));
    for (int i = 0; i < 20; ++i)
        start.add_trade(make_composite("OLD" + std::to_string(i), "LSE", 1));
    const std::string text = portfolio_file::to_text(start);
    const std::string cut = text.substr(0, text.size() / 2);
    install.write_file("portfolio/ann.pfl", cut);
    const std::string file = install.path("portfolio/ann.pfl");
    const int writer = ::open(file.c_str(), O_WRONLY | O_APPEND | O_CLOEXEC);
    ASSERT_GE(writer, 0);

    test_support::recorded_dialogs dialogs;
    portfolio ann(context);
    ann.load_from_file(file);
    ASSERT_TRUE(ann.read_with_losses());
    ASSERT_TRUE(ann.file_rewritable());
    ASSERT_NE(ann.get_backup_path(), "");
    ann.revalue_open_trades(price_of_share("VOD.LSE", 150));
    EXPECT_FALSE(ann.add_trade(make_composite("NEW", "LSE", 1)));
    EXPECT_EQ(install.read_file("portfolio/ann.pfl"), cut);
    ASSERT_FALSE(dialogs->messages.empty());
    EXPECT_NE(dialogs->messages.back().text.find("another program is writing it"),
              std::string::npos);

    platform::write_all(writer, std::string_view(text).substr(cut.size()));
    ::close(writer);
    EXPECT_NE(ann.follow_outside_edit(true), "");
    EXPECT_FALSE(ann.read_with_losses());
    EXPECT_EQ(ann.get_trades().size(), 21u);
    EXPECT_EQ(install.read_file("portfolio/ann.pfl"), text);
}

// A portfolio file that is a symbolic link (into a synced folder) stays a link at every save:
// the changes are written where it points, and nothing is left beside either.
TEST_F(PortfolioOutsideWrites, APortfolioFileThatIsALinkStaysALink)
{
    write_ann("synced/ann.pfl");
    const std::string file = install.path("portfolio/ann.pfl");
    std::filesystem::create_symlink("../synced/ann.pfl", file);
    test_support::recorded_dialogs dialogs;
    portfolio ann(context);
    ann.load_from_file(file);
    ASSERT_TRUE(ann.add_trade(make_composite("NEW", "LSE", 1)));
    ASSERT_EQ(ann.revalue_open_trades(price_of_share("VOD.LSE", 150)), 1);

    EXPECT_TRUE(std::filesystem::is_symlink(file));
    EXPECT_EQ(std::filesystem::read_symlink(file), "../synced/ann.pfl");
    portfolio read(context);
    read.load_from_file(install.path("synced/ann.pfl"));
    EXPECT_EQ(read.get_trades().size(), 2u);
    EXPECT_EQ(ann.follow_outside_edit(true), "");
    EXPECT_TRUE(dialogs->messages.empty());
    for (const char* folder : {"portfolio", "synced"}) {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(install.path(folder)))
            names.push_back(entry.path().filename().string());
        EXPECT_EQ(names, std::vector<std::string>{"ann.pfl"}) << folder;
    }
}

} // namespace

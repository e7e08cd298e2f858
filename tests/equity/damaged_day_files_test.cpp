// Day files damaged the way a full disk or a crash leaves them: a row cut off mid-way, the next
// tick glued onto it, a write that fails half done. No such row is read as a tick, and no
// tick is lost or stored twice.
#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sched.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "archive/day_file.h"
#include "archive/simulated_ticks_file.h"
#include "equity_fixture.h"
#include "equity/series_editor.h"
#include "equity/share_files.h"
#include "platform/files.h"
#include "platform/number_text.h"

namespace {

using equity_test::archive_fixture;
using equity_test::clock_of;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

using equity_test::day_file_header;
using equity_test::tick_row;

class DamagedDayFiles : public archive_fixture {
protected:
    // Lines of the day's error log file (the settings keep only its last lines in memory).
    std::size_t error_file_lines() const
    {
        const std::string text = install.read_file("log/error_13-03-2024.log");
        return static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
    }
};

// The rows a cut row and the tick appended after it make, as they stood in damaged files;
// each stands between two whole ticks on line 6.
TEST_F(DamagedDayFiles, GluedAndCutRowsAreSkippedAndNamed)
{
    struct damaged {
        const char* tick_row;
        const char* why;
    };
    const damaged rows[] = {
        {"45364.4375 2445364.4375 243.5 -1", "too many cells"},  // cut in the price
        {"45364.4375 45364.4375 243.5 -1", "too many cells"},    // cut before the price
        {"45364.4375 243.5 -45364.4375 243.5 -1", "too many cells"},  // cut in the volume
        {"45364.43745364.4375 243.5 -1", "a cell that is no number"},  // cut after the time
        {"4536445364.4375 243.5 -1", "a time outside the file's day"},  // cut in the time
        {"0 243.5 -1", "a time outside the file's day"},
        {"45361.5 243.5 -1", "a time outside the file's day"},
        {"45364.4375 243.5", "too few cells"},
    };
    const std::string path = install.path(day_file(today));
    for (const auto& [bad, why] : rows) {
        SCOPED_TRACE(bad);
        install.write_file(day_file(today), day_file_header + tick_row(today + 0.375, 243, 10) + bad + "\n" +
                                                tick_row(today + 0.5, 244, 20));
        auto share = make_share();
        series_edit edit(*share);
        EXPECT_EQ(read_intraday_file(*edit, path), 2);
        EXPECT_THAT(share->get_price_series(),
                    ElementsAre(vector2D(today + 0.375, 243), vector2D(today + 0.5, 244)));
        EXPECT_THAT(errors(), Contains("Data Loading : " + path + " line 6 skipped : " + why));
    }

    // A tick saved just after midnight may stand in the next day's file.
    install.write_file(day_file(today), day_file_header + tick_row(today - 0.01, 242, -1));
    auto share = make_share();
    series_edit edit_2(*share);
    EXPECT_EQ(read_intraday_file(*edit_2, path), 1);
}

// A damaged file logs its first rows one by one and the rest as a count.
TEST_F(DamagedDayFiles, ManySkippedRowsAreCountedNotEachLogged)
{
    std::string text = day_file_header;
    for (int i = 0; i < 1000; ++i)
        text += "garbage row\n";
    install.write_file(day_file(today), text);
    auto share = make_share();
    series_edit edit(*share);
    EXPECT_EQ(read_intraday_file(*edit, install.path(day_file(today))), 0);
    const auto log = errors();
    EXPECT_EQ(log.size(), 6u);
    EXPECT_THAT(log.back(), HasSubstr(": 995 more rows skipped"));
}

// Every cut the file could have: the cut part of its last row is dropped before the next rows
// are appended, and a file cut inside its header starts again; the file then reads as the
// ticks it held whole and the new one.
TEST_F(DamagedDayFiles, AppendAfterACutDropsTheCutPart)
{
    const std::string whole = day_file_header + tick_row(today + 0.4, 243.5, 1200) + tick_row(today + 0.41, 244, -1);
    const std::string next = tick_row(today + 0.42, 245.25, 300);
    const std::string path = install.path(day_file(today));
    for (std::size_t cut = 1; cut <= whole.size(); ++cut) {
        const std::string left = whole.substr(0, cut);
        SCOPED_TRACE(left);
        install.write_file(day_file(today), left);
        const std::size_t errors_before = error_file_lines();
        ASSERT_TRUE(append_day_file_rows(path, "ABC", "LSE", next));

        const std::size_t kept = left.rfind('\n') + 1;  // 0 when no line is whole
        const bool header_whole = kept >= day_file_header.size();
        const std::string expected =
            header_whole ? whole.substr(0, kept) + next : day_file_header + next;
        EXPECT_EQ(install.read_file(day_file(today)), expected);
        const bool mended = kept != cut || !header_whole;
        EXPECT_EQ(error_file_lines(), errors_before + (mended ? 1 : 0));
        if (mended) {
            EXPECT_THAT(errors().back(), HasSubstr(path));
        }

        std::vector<vector2D> prices, volumes;
        EXPECT_EQ(read_day_file_ticks(path, prices, volumes),
                  std::count(expected.begin(), expected.end(), '\n') - 4);
    }
}

// --- A disk that fills up ------------------------------------------------------------------

// Runs `scenario` in a child process whose writes to `folder` stop after the bytes left in the
// page the day file ends in: a tmpfs of a few pages mounted over the folder and filled up, or,
// where no tmpfs can be mounted, a file size limit. The scenario gets a function that takes
// the bound away again (the filler removed, the limit lifted). Returns what the child wrote
// to its pipe. `size` is the tmpfs's, room for what the scenario writes once freed.
class full_disk {
public:
    full_disk(std::string folder, std::string day_path, std::string size = "size=16k")
        : folder_(std::move(folder)), day_path_(std::move(day_path)), size_(std::move(size))
    {
    }

    // In the child, before anything is written: the tmpfs when one can be mounted.
    void prepare()
    {
        std::filesystem::create_directories(folder_);
        if (::geteuid() == 0 ? ::unshare(CLONE_NEWNS) == 0 : enter_user_namespace()) {
            tmpfs_ = ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) == 0 &&
                     ::mount("tmpfs", folder_.c_str(), "tmpfs", 0, size_.c_str()) == 0;
        }
    }

    // Writes stop once the day file's last page is full.
    void fill()
    {
        struct stat status {};
        ::stat(day_path_.c_str(), &status);
        const long page = ::sysconf(_SC_PAGESIZE);
        if (tmpfs_) {
            const int fd = ::open((folder_ + "/filler").c_str(), O_WRONLY | O_CREAT, 0644);
            const std::string block(static_cast<std::size_t>(page), 'x');
            while (::write(fd, block.data(), block.size()) > 0) {
            }
            ::close(fd);
        } else {
            std::signal(SIGXFSZ, SIG_IGN);
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = static_cast<rlim_t>((status.st_size / page + 1) * page);
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    }

    void free_space()
    {
        if (tmpfs_) {
            ::unlink((folder_ + "/filler").c_str());
        } else {
            rlimit limit{};
            ::getrlimit(RLIMIT_FSIZE, &limit);
            limit.rlim_cur = limit.rlim_max;
            ::setrlimit(RLIMIT_FSIZE, &limit);
        }
    }

    bool on_tmpfs() const { return tmpfs_; }

private:
    static bool enter_user_namespace()
    {
        const uid_t uid = ::geteuid();
        const gid_t gid = ::getegid();
        if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0)
            return false;
        std::ofstream("/proc/self/setgroups") << "deny";
        std::ofstream("/proc/self/uid_map") << uid << ' ' << uid << " 1";
        std::ofstream("/proc/self/gid_map") << gid << ' ' << gid << " 1";
        return true;
    }

    std::string folder_;
    std::string day_path_;
    std::string size_;
    bool tmpfs_ = false;
};

// What the child reports: lines of "key<TAB>value".
std::string run_in_child(const std::function<std::string()>& scenario)
{
    int pipe_fds[2];
    if (::pipe(pipe_fds) != 0)
        return "no pipe";
    const pid_t child = ::fork();
    if (child == 0) {
        ::close(pipe_fds[0]);
        const std::string report = scenario();
        platform::write_all(pipe_fds[1], report);
        ::_exit(0);
    }
    ::close(pipe_fds[1]);
    std::string report;
    char buffer[4096];
    for (ssize_t got; (got = ::read(pipe_fds[0], buffer, sizeof buffer)) != 0;) {
        if (got < 0 && errno == EINTR)
            continue;
        if (got < 0)
            break;
        report.append(buffer, static_cast<std::size_t>(got));
    }
    ::close(pipe_fds[0]);
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        report += "\nchild failed";
    return report;
}

// Ticks captured while the disk is full are kept due and written once there is room again:
// each tick stands in the file once, in order, and no part of a row is left behind. A cut row
// that a plain append left on the full disk is dropped by the next save, and logged.
TEST_F(DamagedDayFiles, AFullDiskLosesNoTickAndStoresNoneTwice)
{
    const std::string path = install.path(day_file(today));
    full_disk disk(share_folder(), path);
    std::vector<double> times;
    for (int i = 0; i < 400; ++i)
        times.push_back(today + clock_of(9, 0) + i / 86400.0 * 7);

    const std::string file_mark = "\ndata file\n";
    std::string report = run_in_child([&] {
        disk.prepare();
        auto share = make_share();
        share->offer_price(times[0], 100, 1000);
        disk.fill();
        std::string out;
        std::size_t failed = 0;
        for (std::size_t i = 1; i < times.size(); ++i) {
            share->offer_price(times[i], 100 + static_cast<double>(i) / 8, 1000 + i);
            failed += share->get_unsaved_count() > 0 ? 1 : 0;
        }
        // A writer without the mending leaves a row cut at the end of the disk's room, which
        // lies at the end of the file's last page.
        std::string plain;
        for (int i = 0; i < 200; ++i)
            plain += tick_row(times.back() + 1e-5, 1, 1);
        struct stat status {};
        ::stat(path.c_str(), &status);
        const long page = ::sysconf(_SC_PAGESIZE);
        const auto room = static_cast<std::size_t>(page - status.st_size % page);
        if (plain[room - 1] == '\n')
            plain.insert(0, " ");
        platform::append_to_file(path, plain);
        std::ifstream cut(path, std::ios::binary);
        const std::string cut_text((std::istreambuf_iterator<char>(cut)), {});
        out += "tmpfs\t" + std::to_string(disk.on_tmpfs()) + "\n";
        out += "failed saves\t" + std::to_string(failed) + "\n";
        out += "ends cut\t" + std::to_string(!cut_text.empty() && cut_text.back() != '\n') + "\n";
        disk.free_space();
        share->offer_price(times.back() + 2e-5, 150, 1400);
        out += "due\t" + std::to_string(share->get_unsaved_count()) + "\n";
        for (const auto& line : errors())
            out += "log\t" + line + "\n";
        // The file goes with the tmpfs when the child ends: its bytes go back in the report.
        std::ifstream in(path, std::ios::binary);
        return out + file_mark + std::string((std::istreambuf_iterator<char>(in)), {});
    });
    const std::size_t mark = report.find(file_mark);
    ASSERT_NE(mark, std::string::npos) << report;
    std::string text = report.substr(mark + file_mark.size());
    report.resize(mark);
    SCOPED_TRACE(report);
    EXPECT_THAT(report, Not(HasSubstr("child failed")));
    EXPECT_THAT(report, HasSubstr("ends cut\t1\n"));
    EXPECT_THAT(report, HasSubstr("due\t0\n"));
    EXPECT_THAT(report, Not(HasSubstr("failed saves\t0\n"))) << "the disk never filled";
    EXPECT_THAT(report, HasSubstr("Data Saving : Failed : ABC LSE"));
    EXPECT_THAT(report, HasSubstr("Data Saving : " + path + " ended in a cut row"));
    if (report.find("tmpfs\t0") != std::string::npos)
        std::cout << "no tmpfs could be mounted: the disk was bounded by a file size limit\n";

    // Every tick once, in order, each row whole; the cut part is gone. (The whole rows of the
    // plain append stay; they are taken out here.)
    std::string expected = day_file_header;
    for (std::size_t i = 0; i < times.size(); ++i)
        expected += tick_row(times[i], 100 + static_cast<double>(i) / 8, 1000 + static_cast<double>(i));
    expected += tick_row(times.back() + 2e-5, 150, 1400);
    const std::string plain_row = tick_row(times.back() + 1e-5, 1, 1);
    if (const auto at = text.find(" " + plain_row); at != std::string::npos)
        text.erase(at, plain_row.size() + 1);
    for (std::size_t at; (at = text.find(plain_row)) != std::string::npos;)
        text.erase(at, plain_row.size());
    EXPECT_EQ(text, expected);
}

// The demo's ticks captured while the disk is full keep their marks: each tick's mark is
// written with its row or before it, the failed ones together once there is room again, so
// after a restart every row of the day file is known as the demo's, the share has no real
// price of the day and the demo goes on giving it prices.
TEST_F(DamagedDayFiles, TheDemosTicksKeepTheirMarksThroughAFullDisk)
{
    const std::string path = install.path(day_file(today));
    full_disk disk(share_folder(), path, "size=64k");
    now = today + clock_of(19, 0);
    // More ticks than the last pages of the day file and of its marks hold.
    std::vector<double> times;
    for (int i = 0; i < 400; ++i)
        times.push_back(today + clock_of(18, 0) + i / 86400.0 * 7);
    const std::string report = run_in_child([&] {
        disk.prepare();
        auto share = make_share();
        const auto offer = [&share](double time, double price) {
            return share->offer_price(time, price, 1000, price_origin::simulated);
        };
        offer(times[0], 244.22);
        disk.fill();
        std::size_t failed = 0;
        for (std::size_t i = 1; i < times.size(); ++i) {
            offer(times[i], 244 + static_cast<double>(i) / 100);
            failed += share->get_unsaved_count() > 0 ? 1 : 0;
        }
        disk.free_space();
        offer(times.back() + 7 / 86400.0, 249.5);
        std::string out = "tmpfs\t" + std::to_string(disk.on_tmpfs()) + "\n";
        out += "failed saves\t" + std::to_string(failed) + "\n";
        out += "due\t" + std::to_string(share->get_unsaved_count()) + "\n";
        for (const auto& line : errors())
            out += "log\t" + line + "\n";

        // Started again: the new share knows the day's ticks from the archive alone.
        share = make_share();
        out += "real\t" + std::to_string(share->has_prices(price_origin::real)) + "\n";
        out += "simulated\t" + std::to_string(share->has_prices(price_origin::simulated)) + "\n";
        const std::vector<vector2D> marks =
            read_simulated_ticks(share_folder() + simulated_ticks_file_name("ABC", today));
        const auto rows = read_day_file_rows(path);
        std::size_t unmarked = 0;
        for (const auto& row : rows)
            if (!std::binary_search(marks.begin(), marks.end(),
                                    vector2D(whole_second_time(row[0]), day_file_number(row[1])),
                                    simulated_tick_order))
                ++unmarked;
        out += "rows\t" + std::to_string(rows.size()) + "\n";
        out += "unmarked\t" + std::to_string(unmarked) + "\n";
        out += "demo after the restart\t" +
               std::to_string(static_cast<int>(share->offer_price(
                   today + clock_of(18, 59), 250, 1000, price_origin::simulated))) +
               "\n";
        return out;
    });
    SCOPED_TRACE(report);
    EXPECT_THAT(report, Not(HasSubstr("child failed")));
    EXPECT_THAT(report, Not(HasSubstr("failed saves\t0\n"))) << "the disk never filled";
    EXPECT_THAT(report, HasSubstr("the mark of a simulated price"));
    EXPECT_THAT(report, HasSubstr("due\t0\n"));
    EXPECT_THAT(report, HasSubstr("rows\t401\n"));
    EXPECT_THAT(report, HasSubstr("unmarked\t0\n"));
    EXPECT_THAT(report, HasSubstr("real\t0\nsimulated\t1\n"));
    EXPECT_THAT(report, HasSubstr("demo after the restart\t" +
                                  std::to_string(static_cast<int>(tick_outcome::fresh)) + "\n"));
    if (report.find("tmpfs\t0") != std::string::npos)
        std::cout << "no tmpfs could be mounted: the disk was bounded by a file size limit\n";
}

} // namespace

// The archive's disk fills up while the whole program captures, as it starts for a user: a
// small tmpfs holds the installation's data archive, and is filled to its last byte before
// capture starts. While it is full the Data Capture grid and its status line say that
// prices could not be stored, never "OK", and the error log says which files; once space
// comes back the next pass stores what waited. At the end every tick the program holds for
// today is in its share's day file exactly once, and every row of every day file is whole.
//
// The tmpfs needs a mount namespace of its own: the test runs this program again under
// unshare(1), and that process mounts the tmpfs and runs the program. Where no namespace can
// be made or no tmpfs mounted (an unprivileged container), the test says so and is skipped.
#include <QApplication>
#include <QLabel>
#include <QProcess>
#include <QToolButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <sys/mount.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "equity/equity.h"
#include "equity/share_prices.h"
#include "platform/datetime.h"
#include "road_support.h"
#include "support/event_wait.h"
#include "support/skip_report.h"
#include "ui/app/main_window.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/capture/data_reader_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace road;
using test_support::run_events_until;

// Names the home of the run for the process inside the mount namespace.
constexpr const char* full_disk_root_variable = "VELMORA_FULL_DISK_ROOT";
// Room for the bundled archive (about 20 MB) and what a day's capture adds.
constexpr const char* tmpfs_size = "size=48m";

// --- The small disk ------------------------------------------------------------------------------

// The folder's content moved onto a tmpfs mounted over it; "" when done, else why not.
std::string move_onto_tmpfs(const fs::path& folder)
{
    const fs::path aside = folder.string() + ".disk";
    std::error_code ec;
    fs::rename(folder, aside, ec);
    if (ec)
        return "the archive could not be moved aside: " + ec.message();
    fs::create_directory(folder, ec);
    if (::mount("tmpfs", folder.c_str(), "tmpfs", 0, tmpfs_size) != 0)
        return std::string("no tmpfs could be mounted: ") + std::strerror(errno);
    fs::copy(aside, folder, fs::copy_options::recursive, ec);
    if (ec)
        return "the archive could not be copied onto the tmpfs: " + ec.message();
    fs::remove_all(aside, ec);
    return {};
}

// Fills the disk of `folder` to its last byte with a file of its own, and takes it away again.
class filler {
public:
    explicit filler(const fs::path& folder) : path_(folder / "filler") {}
    ~filler() { empty(); }
    filler(const filler&) = delete;
    filler& operator=(const filler&) = delete;

    // Whole blocks first, then single bytes, until the disk refuses.
    bool fill()
    {
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CREAT | O_APPEND, 0644);
        if (fd < 0)
            return false;
        const std::string block(1 << 16, 'x');
        while (::write(fd, block.data(), block.size()) > 0) {
        }
        while (::write(fd, "x", 1) > 0) {
        }
        const bool full = errno == ENOSPC;
        ::close(fd);
        return full;
    }
    void empty()
    {
        std::error_code ec;
        fs::remove(path_, ec);
    }

private:
    fs::path path_;
};

// --- Reading the day files as they lie on the disk ------------------------------------------------

struct tick {
    double time = 0;
    double price = 0;
};

bool same_tick(const tick& a, const tick& b)
{
    // The day files keep about a tenth of a second and eight decimals of the price.
    return std::abs(a.time - b.time) < 2e-6 &&
           std::abs(a.price - b.price) <= 1e-7 * std::max(1.0, std::abs(a.price));
}

// The rows of a day file below its header; a row that is not three numbers is put in `broken`.
std::vector<tick> day_file_rows(const std::string& path, std::vector<std::string>& broken)
{
    std::vector<tick> rows;
    std::ifstream in(path);
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (header) {
            header = line.find("</intra_day>") == std::string::npos;
            continue;
        }
        std::istringstream cells(line);
        cells.imbue(std::locale::classic());
        tick row;
        double volume = 0;
        std::string rest;
        if (!(cells >> row.time >> row.price >> volume) || (cells >> rest))
            broken.push_back(path + ": \"" + line + "\"");
        else
            rows.push_back(row);
    }
    if (!in.eof())
        broken.push_back(path + ": could not be read to its end");
    return rows;
}

std::vector<tick> held_since(equity& share, platform::TDateTime start)
{
    std::lock_guard hold(share);
    std::vector<tick> ticks;
    for (int i = 0; i < share.get_price_count(); ++i) {
        const vector2D p = get_price_at(share, i);
        if (p.x >= start)
            ticks.push_back({p.x, p.y});
    }
    return ticks;
}

// --- The run on the small disk -------------------------------------------------------------------

TEST(FullDiskRoad, CaptureOnAFullDiskSaysSoAndStoresEachTickOnce)
{
    if (std::getenv(full_disk_root_variable) != nullptr)
        GTEST_SKIP() << "the process inside the mount namespace";
    if (too_close_to_midnight())
        GTEST_SKIP() << "too close to midnight for the demo source's hours";
    std::string pattern = (fs::temp_directory_path() / "velmora-full-disk-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;

    QStringList arguments;
    if (::geteuid() != 0)
        arguments << QStringLiteral("--map-root-user");
    arguments << QStringLiteral("--mount") << QStringLiteral("--propagation")
              << QStringLiteral("private") << QCoreApplication::applicationFilePath()
              << QStringLiteral("--gtest_filter=FullDiskInside.*");
    const other_run inside =
        run_again(QStringLiteral("unshare"), arguments, full_disk_root_variable, root,
                  other_run_bound, "inside the mount namespace");
    ASSERT_TRUE(inside.started) << "unshare(1) could not be started";
    ASSERT_TRUE(inside.finished);
    std::error_code ec;
    if (const std::string why = test_support::skip_reason_in(inside.output); !why.empty()) {
        fs::remove_all(root, ec);
        GTEST_SKIP() << "no small disk could be made here: " << why;
    }
    EXPECT_TRUE(inside.passed);
    if (!HasFailure())
        fs::remove_all(root, ec);
    else
        std::cout << "The run's home is kept for a look: " << root << "\n";
}

TEST(FullDiskInside, RunsTheProgramOnASmallTmpfs)
{
    const char* root_value = std::getenv(full_disk_root_variable);
    if (root_value == nullptr)
        GTEST_SKIP() << "run by FullDiskRoad inside a mount namespace of its own";
    const std::string root = root_value;
    point_home_at(root);
    ASSERT_EQ(prepare_installation(), "");
    const std::string install_dir = install_dir_of(root);
    const fs::path archive = install_dir + "/data_archive";
    if (const std::string why = move_onto_tmpfs(archive); !why.empty())
        GTEST_SKIP() << why;
    std::cout << "the data archive lies on a tmpfs (" << tmpfs_size << ")\n";

    run_clock_from(first_start_time());
    const platform::TDateTime today = std::floor(platform::Now());
    filler disk(archive);
    {
        program velmora;
        ASSERT_TRUE(velmora.ready());
        TMain& main = velmora.start();
        ASSERT_TRUE(run_events_until([&] { return grid_model(main)->rowCount() >= 200; }, 60s));
        ASSERT_NE(main.windows().data_reader, nullptr);

        TDataReader& capture = *main.windows().data_reader;
        const int state_column = capture.DataSourceGrid->columnCount() - 1;
        const auto state = [&] { return cell_text(*capture.DataSourceGrid, 0, state_column); };
        const QRegularExpression stored(QStringLiteral("^OK: [1-9][0-9]* prices, "));

        // The disk is full when capture starts: the day files of today cannot even be made,
        // and the grid and the status line say that the prices were not stored.
        ASSERT_TRUE(disk.fill());
        QTest::mouseClick(capture.StartBtn, Qt::LeftButton);
        const QRegularExpression not_saved(QStringLiteral(
            "^NOT SAVED [0-9:]+ : prices of [1-9][0-9]* shares? could not be written to the "
            "archive$"));
        ASSERT_TRUE(run_events_until([&] { return not_saved.match(state()).hasMatch(); },
                                     test_support::process_bound))
            << "source state: " << state().toStdString();
        EXPECT_NE(capture.StatusText->text().indexOf(QStringLiteral("NOT SAVED: prices of ")), -1)
            << capture.StatusText->text().toStdString();

        // Space comes back: the next pass with new prices stores what waited as well. The
        // page exporter writes a new page every minute.
        disk.empty();
        // Passes that find the page unchanged leave the prices waiting: the status line keeps
        // saying so until they are stored.
        std::vector<std::string> waiting_unsaid;
        ASSERT_TRUE(run_events_until([&] {
            const QString status = capture.StatusText->text();
            if (!stored.match(state()).hasMatch() &&
                status.indexOf(QStringLiteral("NOT SAVED: prices of ")) == -1)
                waiting_unsaid.push_back(state().toStdString() + " / " + status.toStdString());
            return stored.match(state()).hasMatch();
        }, test_support::process_bound)) << "source state: " << state().toStdString();
        EXPECT_EQ(waiting_unsaid, std::vector<std::string>{});
        EXPECT_EQ(capture.StatusText->text().indexOf(QStringLiteral("NOT SAVED")), -1)
            << capture.StatusText->text().toStdString();
        // Stop; a click that finds a pass in progress leaves capture on.
        ASSERT_TRUE(run_events_until([&] {
            if (!capture.StartBtn->isEnabled())
                QTest::mouseClick(capture.StopBtn, Qt::LeftButton);
            return capture.StartBtn->isEnabled();
        }, 60s));

        // Every share the source priced: what the program holds for today lies in the day
        // file once, and nothing else does.
        std::vector<std::string> broken;
        int shares_checked = 0;
        for (int r = 0; r < grid_model(main)->rowCount(); ++r) {
            const std::string key = grid_model(main)->row_key(r);
            const auto dot = key.rfind('.');
            equity* share = share_of(*velmora.core, key.substr(0, dot), key.substr(dot + 1));
            if (share == nullptr)
                continue;
            const std::vector<tick> held = held_since(*share, today);
            const std::string path =
                share->get_archive_folder() + intraday_file_name(share->get_symbol(), today);
            if (held.empty()) {
                EXPECT_FALSE(fs::exists(path)) << path << " holds prices the program has not";
                continue;
            }
            ++shares_checked;
            const std::vector<tick> rows = day_file_rows(path, broken);
            for (const tick& t : held) {
                const auto copies = std::count_if(rows.begin(), rows.end(),
                                                  [&](const tick& row) { return same_tick(row, t); });
                EXPECT_EQ(copies, 1) << key << " tick at " << platform::FormatDateTime("hh:nn:ss", t.time)
                                     << " of " << t.price << " is on disk " << copies << " times";
            }
            for (const tick& row : rows)
                EXPECT_TRUE(std::any_of(held.begin(), held.end(),
                                        [&](const tick& t) { return same_tick(row, t); }))
                    << key << " day file holds a tick the program never had: " << row.time << " "
                    << row.price;
        }
        EXPECT_GE(shares_checked, 100);
        EXPECT_EQ(broken, std::vector<std::string>{});
        EXPECT_EQ(velmora.messages(), std::vector<std::string>{});
        main.close();
    }

    // The error log names the files that could not be written, and no file read back with a
    // skipped row.
    const std::vector<std::string> logged = error_log_lines(install_dir);
    EXPECT_TRUE(std::any_of(logged.begin(), logged.end(), [](const std::string& line) {
        return line.find("Data Saving : Failed : ") != std::string::npos;
    }));
    for (const std::string& line : logged)
        EXPECT_EQ(line.find("Data Loading : "), std::string::npos) << line;
}

} // namespace

// Capture, end, start, capture: the whole program started four times on one installation,
// each run in a process of its own, the third ended by SIGKILL right after its first save.
// The demo channel's page is held still between the runs (a page its exporter leaves alone,
// as a quote page of a closed market stays the same), so every run reads the ticks the run
// before stored. Each tick lies in its share's day file once, and the Data Capture grid says
// that the first run's prices were new and the later runs' were not.
#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "archive/archive_folder.h"
#include "capture/demo_start_prices.h"
#include "capture/page_exporter.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "road_support.h"
#include "support/event_wait.h"
#include "support/process_wait.h"
#include "text/text_tables.h"
#include "ui/app/main_window.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/capture/data_reader_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using namespace road;
using test_support::run_events_until;

// Names the home of the road for the runs in processes of their own.
constexpr const char* restart_root_variable = "VELMORA_RESTART_ROOT";
// A run that has stored its first pass says so, for the kill.
constexpr const char* saved_line = "first pass stored";
// Each run names the home of its own that the test program made, which a killed run cannot
// remove.
constexpr const char* private_home_line = "private home: ";

// The demo channel's page as the exporter writes it, without the exporter's mark: the
// exporter leaves such a file alone, and the page stays as it is for every run.
void write_still_page(const std::string& install_dir, platform::TDateTime at)
{
    const auto table = read_comma_separated_file(install_dir + "/stockslist.csv", csv_trim_set);
    ASSERT_TRUE(table);
    std::vector<demo_share> shares = demo_shares_from_table(*table);
    start_from_archive_prices(shares, *table, install_dir);
    const page_exporter exporter(std::move(shares), 57);
    const export_request request{demo_channel, 220, install_dir + "/temp/DEMO_220.txt"};
    std::string page = exporter.page_text(request, at);
    const std::string mark = " SIMULATED PRICES - NOT MARKET DATA\n";
    const auto marked = page.find(mark);
    ASSERT_NE(marked, std::string::npos);
    page.replace(marked, mark.size(), " PRICES HELD STILL BETWEEN RUNS\n");
    fs::create_directories(install_dir + "/temp");
    std::ofstream(request.path, std::ios::binary) << page;
    ASSERT_FALSE(is_demo_page_file(request.path));
}

// One run: start the program, press Start in Data Capture, wait for the first pass to be
// stored and print the grid's state. A run that is to be killed then waits; the others stop
// capture and end the program as a user does.
void capture_once(bool wait_for_the_kill)
{
    const std::string root = std::getenv(restart_root_variable);
    std::cout << private_home_line << std::getenv("HOME") << std::endl;
    point_home_at(root);
    run_clock_from(first_start_time());
    program velmora;
    ASSERT_TRUE(velmora.ready());
    TMain& main = velmora.start();
    ASSERT_TRUE(run_events_until([&] { return grid_model(main)->rowCount() >= 200; }, 60s));
    ASSERT_NE(main.windows().data_reader, nullptr);
    TDataReader& capture = *main.windows().data_reader;
    const int state_column = capture.DataSourceGrid->columnCount() - 1;
    const auto state = [&] { return cell_text(*capture.DataSourceGrid, 0, state_column); };
    QTest::mouseClick(capture.StartBtn, Qt::LeftButton);
    const QRegularExpression stored(QStringLiteral("^OK: [1-9][0-9]* prices, [0-9]+ new, "));
    ASSERT_TRUE(run_events_until([&] { return stored.match(state()).hasMatch(); },
                                 test_support::process_bound))
        << "source state: " << state().toStdString();
    std::cout << "grid state: " << state().toStdString() << std::endl;
    if (wait_for_the_kill) {
        std::cout << saved_line << std::endl;
        run_events_until([] { return false; }, 180s);
        FAIL() << "the run was not killed";
    }
    ASSERT_TRUE(run_events_until([&] {
        if (!capture.StartBtn->isEnabled())
            QTest::mouseClick(capture.StopBtn, Qt::LeftButton);
        return capture.StartBtn->isEnabled();
    }, 60s));
    EXPECT_EQ(velmora.messages(), std::vector<std::string>{});
    main.close();
}

TEST(RestartRoadRun, EndsAsAUserEndsIt)
{
    if (std::getenv(restart_root_variable) == nullptr)
        GTEST_SKIP() << "run by RestartRoad";
    capture_once(false);
}

TEST(RestartRoadRun, IsKilledAfterItsFirstSave)
{
    if (std::getenv(restart_root_variable) == nullptr)
        GTEST_SKIP() << "run by RestartRoad";
    capture_once(true);
}

// A run in a process of its own, ended as a user ends it; its output.
std::string run_to_its_end(const std::string& root)
{
    const other_run run = run_again(QCoreApplication::applicationFilePath(),
                                    {QStringLiteral("--gtest_filter=RestartRoadRun.EndsAsAUserEndsIt")},
                                    restart_root_variable, root, other_run_bound,
                                    "a run ended by the user");
    EXPECT_TRUE(run.passed);
    return run.output;
}

// A run in a process of its own, killed by SIGKILL once it has stored its first pass. Its
// temporary files, the test program's private home among them, go into the road's folder:
// nothing is left to remove them otherwise.
std::string run_and_kill(const std::string& root)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(restart_root_variable), QString::fromStdString(root));
    const std::string temp_folder = root + "/tmp";
    fs::create_directories(temp_folder);
    environment.insert(QStringLiteral("TMPDIR"), QString::fromStdString(temp_folder));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(QCoreApplication::applicationFilePath(),
                  {QStringLiteral("--gtest_filter=RestartRoadRun.IsKilledAfterItsFirstSave")});
    EXPECT_TRUE(process.waitForStarted(test_support::process_bound_ms));
    std::string output;
    const auto deadline = std::chrono::steady_clock::now() + 3min;
    while (output.find(saved_line) == std::string::npos &&
           process.state() == QProcess::Running && std::chrono::steady_clock::now() < deadline) {
        process.waitForReadyRead(1000);
        output += process.readAll().toStdString();
    }
    const bool saved = output.find(saved_line) != std::string::npos;
    process.kill();
    process.waitForFinished(test_support::process_bound_ms);
    output += process.readAll().toStdString();
    std::cout << "----- a run killed after its first save -----\n" << output << "----- end -----\n";
    EXPECT_TRUE(saved) << "the run did not store its first pass";
    EXPECT_EQ(process.exitStatus(), QProcess::CrashExit);
    return output;
}

// The grid's state a run printed: "OK: 110 prices, 110 new, 13:02:11".
std::string grid_state_of(const std::string& output)
{
    const auto at = output.find("grid state: ");
    if (at == std::string::npos)
        return {};
    const auto end = output.find('\n', at);
    return output.substr(at + 12, end - at - 12);
}

// The private home a run printed.
std::string private_home_of(const std::string& output)
{
    const auto at = output.find(private_home_line);
    if (at == std::string::npos)
        return {};
    const auto begin = at + std::string(private_home_line).size();
    return output.substr(begin, output.find('\n', at) - begin);
}

// The (time, price) texts of every row of a day file below its header.
std::vector<std::pair<std::string, std::string>> row_texts(const fs::path& path)
{
    std::vector<std::pair<std::string, std::string>> rows;
    std::ifstream in(path);
    bool header = true;
    for (std::string line; std::getline(in, line);) {
        if (header) {
            header = line.find("</intra_day>") == std::string::npos;
            continue;
        }
        std::istringstream cells(line);
        std::string time, price;
        if (cells >> time >> price)
            rows.emplace_back(time, price);
    }
    return rows;
}

TEST(RestartRoad, EveryTickIsStoredOnceOverRestartsAndAKill)
{
    if (std::getenv(restart_root_variable) != nullptr)
        GTEST_SKIP() << "a run of the road";
    if (too_close_to_midnight())
        GTEST_SKIP() << "too close to midnight for the demo source's hours";
    std::string pattern = (fs::temp_directory_path() / "velmora-restart-XXXXXX").string();
    ASSERT_NE(mkdtemp(pattern.data()), nullptr);
    const std::string root = pattern;
    point_home_at(root);
    ASSERT_EQ(prepare_installation(), "");
    const std::string install_dir = install_dir_of(root);
    // The page of a few minutes ago, for every run.
    const platform::TDateTime start = first_start_time();
    const platform::TDateTime page_time =
        std::floor((start - 3.0 / 1440) * 1440) / 1440;
    write_still_page(install_dir, page_time);
    ASSERT_FALSE(HasFailure());
    const std::string today_name =
        "_" + platform::FormatDateTime("dd-mm-yyyy", std::floor(start)) + ".intra";

    // Today's day files before the road, with the rows the installation brought.
    const auto day_files = [&] {
        std::map<std::string, std::vector<std::pair<std::string, std::string>>> files;
        for (const auto& entry : fs::recursive_directory_iterator(install_dir + "/data_archive")) {
            const std::string name = entry.path().filename().string();
            if (name.size() > today_name.size() &&
                name.compare(name.size() - today_name.size(), today_name.size(), today_name) == 0)
                files[entry.path().string()] = row_texts(entry.path());
        }
        return files;
    };
    const auto before = day_files();

    std::vector<std::string> states;
    states.push_back(grid_state_of(run_to_its_end(root)));
    states.push_back(grid_state_of(run_to_its_end(root)));
    const std::string killed_run = run_and_kill(root);
    states.push_back(grid_state_of(killed_run));
    const std::string killed_home = private_home_of(killed_run);
    ASSERT_FALSE(killed_home.empty());
    states.push_back(grid_state_of(run_to_its_end(root)));
    ASSERT_FALSE(HasFailure());

    // The first run's prices were new; the later runs read them again and stored nothing.
    const QRegularExpression first(QStringLiteral("^OK: ([0-9]+) prices, \\1 new, "));
    EXPECT_TRUE(first.match(QString::fromStdString(states[0])).hasMatch()) << states[0];
    for (std::size_t i = 1; i < states.size(); ++i)
        EXPECT_NE(states[i].find(" prices, 0 new, "), std::string::npos)
            << "run " << i + 1 << ": " << states[i];

    // Every row the road added to today's day files is there once.
    int priced = 0;
    for (const auto& [path, rows] : day_files()) {
        const auto brought = before.find(path);
        std::map<std::pair<std::string, std::string>, int> copies;
        for (const auto& row : rows)
            if (brought == before.end() ||
                std::find(brought->second.begin(), brought->second.end(), row) ==
                    brought->second.end())
                ++copies[row];
        for (const auto& [row, count] : copies)
            EXPECT_EQ(count, 1) << path << ": \"" << row.first << " " << row.second
                                << "\" is stored " << count << " times";
        priced += copies.empty() ? 0 : 1;
    }
    EXPECT_GE(priced, 100);
    if (!HasFailure()) {
        std::error_code ec;
        fs::remove_all(root, ec);
        // The killed run left nothing behind in the system's temporary folder.
        EXPECT_FALSE(fs::exists(killed_home)) << killed_home;
    } else {
        std::cout << "The road's home is kept for a look: " << root << "\n";
    }
}

} // namespace

#pragma once
// What the road tests share: a temporary $HOME with the installation a new user gets, a clock
// that runs faster than real time, the program as its entry builds it, and readers of what it
// shows and logs.
#include <QCoreApplication>
#include <QProcess>
#include <QTableWidget>
#include <chrono>
#include <csignal>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <sys/types.h>
#include <unistd.h>

#include "app/process_objects.h"
#include "equity/equity.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "support/process_wait.h"
#include "support/recorded_dialogs.h"
#include "ui/app/main_window.h"
#include "ui/app/main_window_parts.h"
#include "ui/app/velmora_application.h"
#include "ui/common/error_handler.h"

namespace road {

// Simulated seconds per real second.
inline constexpr double clock_speed = 10.0;

// --- The home of the road: a temporary $HOME with its own XDG folders ----------------------

inline void point_home_at(const std::string& root)
{
    setenv("HOME", root.c_str(), 1);
    setenv("XDG_DATA_HOME", (root + "/data").c_str(), 1);
    setenv("XDG_CONFIG_HOME", (root + "/config").c_str(), 1);
    platform::set_config_folder(root + "/config/velmora");
    // The page exporter is found beside the program.
    platform::set_program_path(VELMORA_EXE);
}

inline std::string install_dir_of(const std::string& root) { return root + "/data/velmora"; }

// The installation a new user gets from the run command, prepared under the home that
// point_home_at set; "" when it was made, else what went wrong.
inline std::string prepare_installation()
{
    QProcess prepare;
    prepare.start(QStringLiteral("bash"),
                  {QStringLiteral(VELMORA_SOURCE_DIR "/scripts/prepare-install.sh"),
                   QStringLiteral(VELMORA_BUILD_DIR)});
    if (!prepare.waitForFinished(test_support::process_bound_ms))
        return "prepare-install.sh did not end";
    if (prepare.exitCode() != 0)
        return prepare.readAllStandardError().toStdString();
    return {};
}

// A clock from `start` at clock_speed times the real pace.
inline void run_clock_from(platform::TDateTime start)
{
    const auto started = std::chrono::steady_clock::now();
    platform::set_clock([start, started] {
        const std::chrono::duration<double> gone = std::chrono::steady_clock::now() - started;
        return start + gone.count() * clock_speed / 86400.0;
    });
}

// Today when it is a weekday, else the Monday after: price sources rest at weekends. The
// time of day is the real one, as the page exporter, which runs on the real clock, stamps its
// pages with it.
inline platform::TDateTime first_start_time()
{
    const platform::TDateTime now = platform::Now();
    platform::TDateTime day = std::floor(now);
    while (platform::DayOfWeek(day) == 1 || platform::DayOfWeek(day) == 7)
        day += 1;
    return day + (now - std::floor(now));
}

// The page exporter stamps its pages with the real time of day and the demo source keeps the
// hours 00:01 to 23:59: a road that runs over midnight, in real or in simulated time, would
// see a new day in the middle.
inline bool too_close_to_midnight()
{
    const double time_of_day = platform::Now() - std::floor(platform::Now());
    return time_of_day < 5.0 / 1440 || time_of_day > 23.5 / 24;
}

// --- This test program run again -------------------------------------------------------------

// What a run of this test program in a process of its own gave.
struct other_run {
    bool started = false;
    bool finished = false;
    bool passed = false;  // ended normally with 0 and its one test passed
    std::string output;   // standard output and error
};

// How long a start of the program in a process of its own may take before the road takes it for
// hung: several times what it takes on a busy 2-core machine under the sanitizers, where a
// start takes some minutes; a test that waits this long has failed anyway.
constexpr std::chrono::minutes other_run_bound{10};

// Runs `program` with `arguments` (this test program itself, or a wrapper that starts it) with
// `variable` set to `value`, and prints its output under `title`.
inline other_run run_again(const QString& program, const QStringList& arguments,
                           const char* variable, const std::string& value,
                           std::chrono::milliseconds budget, const std::string& title)
{
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(variable), QString::fromStdString(value));
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    // In a process group of its own, so that what it starts ends with it below.
    process.setChildProcessModifier([] { ::setpgid(0, 0); });
    process.start(program, arguments);
    other_run run;
    run.started = process.waitForStarted(test_support::process_bound_ms);
    const auto group = static_cast<pid_t>(process.processId());
    run.finished = run.started && process.waitForFinished(static_cast<int>(budget.count()));
    // A run that hung ends here, and whatever any run left behind in its group (a child that
    // never reached its exec) with it. The group keeps the run's id while a member lives, and
    // ids are handed out in turn, so no other group has taken it the moment after the run ended.
    if (run.started && group > 0) {
        ::kill(-group, SIGKILL);
        if (!run.finished)
            process.waitForFinished(test_support::process_bound_ms);
    }
    run.output = process.readAll().toStdString();
    std::cout << "----- " << title << " -----\n" << run.output << "----- end -----\n";
    run.passed = run.finished && process.exitStatus() == QProcess::NormalExit &&
                 process.exitCode() == 0 &&
                 run.output.find("[  PASSED  ] 1 test") != std::string::npos;
    return run;
}

// --- Reading what the program shows and logs ---------------------------------------------------

inline QString cell_text(const QTableWidget& grid, int row, int column)
{
    const QTableWidgetItem* item = grid.item(row, column);
    return item != nullptr ? item->text() : QString();
}

// The error logs of the installation: every line of every error_*.log.
inline std::vector<std::string> error_log_lines(const std::string& install_dir)
{
    std::vector<std::string> lines;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(install_dir + "/log", ec)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind("error_", 0) != 0)
            continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            lines.push_back(name + ": " + line);
    }
    return lines;
}

// --- The program as its entry builds it ------------------------------------------------------

// The process-wide pieces main() builds around the main window, with dialogs that record
// their messages instead of waiting for a user (a message on the road is itself a fault).
class program {
public:
    program()
    {
        error_handler_ = std::make_unique<ErrorHandler>(
            *static_cast<velmora_application*>(QCoreApplication::instance()));
        global_error_handler = error_handler_.get();
        objects_ = std::make_unique<process_objects>();
    }
    ~program()
    {
        main.reset();
        core.reset();
        objects_.reset();
        global_error_handler = nullptr;
        error_handler_.reset();
    }
    program(const program&) = delete;
    program& operator=(const program&) = delete;

    bool ready() const { return objects_->ready(); }
    const std::string& install_dir() const { return objects_->install_dir(); }

    // Builds the services and, over them, shows the main window, as main() does.
    TMain& start()
    {
        core = std::make_unique<main_services>(objects_->context());
        main = std::make_unique<TMain>(*core);
        main->show();
        return *main;
    }

    std::vector<std::string> messages() const
    {
        std::vector<std::string> texts;
        for (const auto& m : dialogs->messages)
            texts.push_back(m.text);
        return texts;
    }

private:
    // First, so that the dialogs in place before come back after everything else has gone.
    test_support::recorded_dialogs recorded_;

public:
    platform::recording_dialogs* const dialogs = &*recorded_;
    // The shares, portfolios and run state the window shows; they outlive it.
    std::unique_ptr<main_services> core;
    std::unique_ptr<TMain> main;

private:
    std::unique_ptr<ErrorHandler> error_handler_;
    std::unique_ptr<process_objects> objects_;
};

inline equity* share_of(main_services& core, const std::string& symbol, const std::string& market)
{
    return dynamic_cast<equity*>(core.shares().find(symbol, market));
}

inline bool portfolios_loaded(main_services& core)
{
    return core.portfolios().with_map([](held_portfolio_map& map) { return map.loaded(); });
}

} // namespace road

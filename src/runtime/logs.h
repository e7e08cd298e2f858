#pragma once
// The daily logs and the settings as every module reaches them. Each function is safe before
// main has built the settings, after they are gone, and in tests without them: a log line is
// then dropped and a setting reads "".
#include <string>

#include "platform/datetime.h"

class program_settings;

// One line to the day's error log / activity log.
void log_error(const std::string& message);
void log_activity(const std::string& message);
// Why log lines cannot reach their files (the file and the system's reason), "" while they
// do or without settings. Standard error has said it already; a status line may show it.
std::string log_write_problem();

// While it lives, the activity lines go to the day's file in batches rather than one append
// each (program_settings::begin_activity_batch): for bursts such as the start-up, which logs
// every share it creates. Error lines are still written at once, after the lines held before
// them. Without settings it does nothing.
class activity_log_batch {
public:
    activity_log_batch();
    ~activity_log_batch();
    activity_log_batch(const activity_log_batch&) = delete;
    activity_log_batch& operator=(const activity_log_batch&) = delete;

private:
    program_settings* settings_;
};

// The moments at which the activity log last received a line of a news update, a price
// update and a successful read ("News Update", "Price Update", "Read OK"); 0 without settings.
struct activity_times {
    platform::TDateTime news_update = 0.0;
    platform::TDateTime price_update = 0.0;
    platform::TDateTime read_ok = 0.0;
};
activity_times last_activity_times();
// Sets those moments, and that of the last read started, to now.
void reset_activity_times();

// The installation folder as start-up read it from velmora.setup ("" without settings),
// under the settings lock. Code below the start-up is given the program context's folders.
std::string current_install_dir();

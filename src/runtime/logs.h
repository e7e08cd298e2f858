#pragma once
// The daily logs and the settings as every module reaches them. Each function is safe before
// main has built the settings, after they are gone, and in tests without them: a log line is
// then dropped and a setting reads "".
#include <string>

class program_settings;

// One line to the day's error log / activity log.
void log_error(const std::string& message);
void log_activity(const std::string& message);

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

// The installation folder ("" without settings) and the region as start-up read it from
// velmora.setup, under the settings lock. Code below the start-up is given the program
// context's folders and region instead: the region the user chooses later is only there.
std::string current_install_dir();
std::string current_region();

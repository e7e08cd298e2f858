#include "runtime/logs.h"

#include <mutex>

#include "runtime/program_settings.h"

void log_error(const std::string& message)
{
    if (global_settings != nullptr)
        global_settings->write_error_log(message);
}

void log_activity(const std::string& message)
{
    if (global_settings != nullptr)
        global_settings->write_activity_log(message);
}

std::string log_write_problem()
{
    return global_settings != nullptr ? global_settings->log_write_problem() : std::string();
}

activity_log_batch::activity_log_batch() : settings_(global_settings)
{
    if (settings_ != nullptr)
        settings_->begin_activity_batch();
}

activity_log_batch::~activity_log_batch()
{
    if (settings_ != nullptr)
        settings_->end_activity_batch();
}

activity_times last_activity_times()
{
    if (global_settings == nullptr)
        return {};
    std::lock_guard guard(*global_settings);
    return {global_settings->get_last_news_update(), global_settings->get_last_price_update(),
            global_settings->get_last_read_ok()};
}

void reset_activity_times()
{
    if (global_settings == nullptr)
        return;
    std::lock_guard guard(*global_settings);
    global_settings->reset_update_times();
}

std::string current_install_dir()
{
    if (global_settings == nullptr)
        return {};
    std::lock_guard guard(*global_settings);
    return global_settings->get_install_dir();
}

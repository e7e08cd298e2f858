#include "app/process_objects.h"

#include <filesystem>

#include "app/leftover_sweep.h"
#include "context/program_context.h"
#include "market/benchmark.h"
#include "market/market_info.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "runtime/hardware.h"
#include "runtime/installation_lock.h"
#include "runtime/logs.h"
#include "runtime/program_settings.h"
#include "text/one_line.h"

namespace {

// A folder named by the start file or the registry value that is not there: nothing can be
// read or written, not even a log. "" when the folder is there.
std::string missing_folder_message(const std::string& folder)
{
    std::error_code ec;
    if (std::filesystem::is_directory(folder, ec))
        return {};
    std::string origin = install_dir_origin();
    if (origin.empty())
        origin = "The program's own folder";
    else
        origin[0] = 'T';
    return "VelmoraFree cannot start: " + origin + " names the installation folder " + folder +
           ", which does not exist.\n\n"
           "Mend the folder named there, or make the folder, then start VelmoraFree again. "
           "Nothing was written.";
}

} // namespace

process_objects::process_objects(std::function<void(const std::string&)> tell_refusal)
{
    if (!tell_refusal)
        tell_refusal = [](const std::string& text) {
            platform::current_dialogs().show_message(platform::message_kind::warning,
                                                     "VelmoraFree", text);
        };
    settings_ = std::make_unique<program_settings>();
    global_settings = settings_.get();
    if (settings_->termination_requested())
        return;
    // The installation folder is discovered once, by the settings; the reference data and
    // the benchmark read from the folder the settings found.
    install_dir_ = settings_->get_install_dir();
    refused_ = missing_folder_message(install_dir_);
    if (!refused_.empty()) {
        tell_refusal(refused_);
        return;
    }
    lock_ = std::make_unique<installation_lock>(install_dir_);
    if (lock_->in_use()) {
        refused_ = lock_->in_use_message();
        log_error("Velmora : Starting : refused : " + on_one_line(refused_));
        tell_refusal(refused_);
        return;
    }
    if (lock_->unavailable())
        log_error(lock_->unavailable_message());
    host_ = std::make_unique<hardware>();
    global_hardware = host_.get();
    market_ = std::make_unique<market_info>(install_dir_);
    bench_ = std::make_unique<benchmark>(install_dir_);
    global_benchmark = bench_.get();
    context_ = program_context::from_settings(*settings_, market_.get());
    // Only one copy runs on the folder: what temporary files it holds are leftovers (those
    // whose writer still runs, such as a page exporter's, are left alone all the same).
    sweep_ = std::make_unique<leftover_sweep>(
        context_->jobs(),
        std::vector<leftover_sweep::folder>{{install_dir_, true}, {platform::config_folder(), false}});
}

process_objects::~process_objects()
{
    sweep_.reset();
    context_.reset();
    global_benchmark = nullptr;
    bench_.reset();
    market_.reset();
    global_hardware = nullptr;
    host_.reset();
    global_settings = nullptr;
    settings_.reset();
    lock_.reset();
}

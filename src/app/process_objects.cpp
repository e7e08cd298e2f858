#include "app/process_objects.h"

#include "archive/archive_folder.h"
#include "context/program_context.h"
#include "market/benchmark.h"
#include "market/market_info.h"
#include "platform/dialogs.h"
#include "runtime/hardware.h"
#include "runtime/installation_lock.h"
#include "runtime/logs.h"
#include "runtime/program_settings.h"
#include "text/one_line.h"

process_objects::process_objects()
{
    settings_ = std::make_unique<program_settings>();
    global_settings = settings_.get();
    if (settings_->termination_requested())
        return;
    // The installation folder is discovered once, by the settings; the reference data and
    // the benchmark read from the folder the settings found.
    install_dir_ = settings_->get_install_dir();
    lock_ = std::make_unique<installation_lock>(install_dir_);
    if (lock_->in_use()) {
        refused_ = lock_->in_use_message();
        log_error("Velmora : Starting : refused : " + on_one_line(refused_));
        platform::current_dialogs().show_message(platform::message_kind::warning, "VelmoraFree",
                                                 refused_);
        return;
    }
    if (lock_->unavailable())
        log_error(lock_->unavailable_message());
    host_ = std::make_unique<hardware>();
    global_hardware = host_.get();
    market_ = std::make_unique<market_info>(install_dir_);
    global_market_info = market_.get();
    bench_ = std::make_unique<benchmark>(install_dir_);
    global_benchmark = bench_.get();
    context_ = program_context::from_settings(*settings_, market_.get());
    set_archive_installation(context_->install_dir());
}

process_objects::~process_objects()
{
    set_archive_installation({});
    context_.reset();
    global_benchmark = nullptr;
    bench_.reset();
    global_market_info = nullptr;
    market_.reset();
    global_hardware = nullptr;
    host_.reset();
    global_settings = nullptr;
    settings_.reset();
    lock_.reset();
}

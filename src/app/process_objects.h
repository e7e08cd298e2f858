#pragma once
// The process-wide objects of the running program, built in this order and destroyed in the
// reverse one: the settings (which discover the installation folder once), the host probe,
// the market reference data and the benchmark, both read from the folder the settings found,
// and last the program context handed to the windows, from which the archive's location is
// made (archive_of in app/archive_of.h).
// Each global pointer (global_settings, global_hardware, global_benchmark) is set while its
// object exists and cleared before it goes.
//
// main builds one of these before the first window and destroys it after the last window
// and thread have ended; tests build one over a temporary installation.
#include <functional>
#include <memory>
#include <string>

class program_settings;
class installation_lock;
class hardware;
class market_info;
class benchmark;
class program_context;
class leftover_sweep;

class process_objects {
public:
    // Builds the settings; when they ask the program to end (no installation folder), nothing
    // else is built and ready() is false. A folder that is not there is refused: the user is
    // told which file named it. Then takes the installation folder's lock: when another
    // running copy holds it, this one tells the user which folder and which process, logs it,
    // builds nothing else and is not ready either (refused() says why). `tell_refusal` says
    // a refusal to the user; without one, a warning box does. With the lock taken, the
    // temporary files an earlier run left in the folder are swept away by a job of the
    // context's job owner (app/leftover_sweep.h).
    explicit process_objects(std::function<void(const std::string&)> tell_refusal = {});
    ~process_objects();
    process_objects(const process_objects&) = delete;
    process_objects& operator=(const process_objects&) = delete;

    bool ready() const { return market_ != nullptr; }
    // Why the objects are not ready although a folder was named: the message told; else "".
    const std::string& refused() const { return refused_; }
    const std::string& install_dir() const { return install_dir_; }

    program_settings& settings() const { return *settings_; }
    hardware& host() const { return *host_; }
    market_info& market() const { return *market_; }
    benchmark& bench() const { return *bench_; }
    // What the windows and core objects are given: made last, from the settings' folders and
    // region, with the program's one job owner; gone first.
    program_context& context() const { return *context_; }
    // The sweep of leftover temporary files; null when the objects are not ready.
    leftover_sweep* sweep() const { return sweep_.get(); }

private:
    std::string install_dir_;
    std::string refused_;
    // Released last, once nothing more is written into the folder.
    std::unique_ptr<installation_lock> lock_;
    std::unique_ptr<program_settings> settings_;
    std::unique_ptr<hardware> host_;
    std::unique_ptr<market_info> market_;
    std::unique_ptr<benchmark> bench_;
    std::unique_ptr<program_context> context_;
    // Stopped and gone first, before the job owner and anything it might log to.
    std::unique_ptr<leftover_sweep> sweep_;
};

#pragma once
// A throw-away installation for a benchmark: a temporary folder holding "install" (with its
// "log" folder) and "config" (with the start file naming the installation), the clock pinned
// to `now`, and the program's settings made on it. Everything goes when it is destroyed, so a
// holder declares it before the shares and tables that use it.
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <memory>
#include <stdexcept>
#include <string>

#include "archive/archive_folder.h"
#include "platform/datetime.h"
#include "platform/folders.h"
#include "runtime/program_settings.h"

class bench_installation {
public:
    explicit bench_installation(platform::TDateTime now)
    {
        namespace fs = std::filesystem;
        std::string pattern = (fs::temp_directory_path() / "velmora-bench-XXXXXX").string();
        if (!mkdtemp(pattern.data()))
            throw std::runtime_error("cannot make a temporary folder");
        root = pattern;
        fs::create_directories(root / "install" / "log");
        fs::create_directories(root / "config");
        platform::set_config_folder((root / "config").string());
        std::ofstream(root / "config" / "velmora_free.start")
            << " <install_dir> " << install().string() << " </install_dir>\n";
        platform::set_clock([now] { return now; });
        settings_ = std::make_unique<program_settings>();
        global_settings = settings_.get();
    }
    ~bench_installation()
    {
        global_settings = nullptr;
        settings_.reset();
        platform::set_clock({});
        std::error_code error;
        std::filesystem::remove_all(root, error);
    }
    bench_installation(const bench_installation&) = delete;
    bench_installation& operator=(const bench_installation&) = delete;

    std::filesystem::path install() const { return root / "install"; }
    // The archive in the installation, without reference tables.
    archive_location archive() const { return {install().string(), {}}; }

    std::filesystem::path root;

private:
    std::unique_ptr<program_settings> settings_;
};

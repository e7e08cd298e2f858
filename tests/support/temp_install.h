#pragma once
// A temporary installation folder and configuration folder for one test. The platform
// layer's configuration folder points into it for the test's lifetime, and the clock is the
// system clock again when it ends.
#include <filesystem>
#include <string>

namespace test_support {

class temp_install {
public:
    temp_install();
    ~temp_install();
    temp_install(const temp_install&) = delete;
    temp_install& operator=(const temp_install&) = delete;

    // The installation folder, with the skeleton of the bundled one (log/, temp/,
    // data_archive/, data_archive/temp/, locale/UK|US|EU, portfolio/, doc/); no trailing "/".
    std::string install_dir() const { return (root_ / "install").string(); }
    // The configuration folder (stand-in for the Windows folder); no trailing "/".
    std::string config_dir() const { return (root_ / "config").string(); }
    std::string root() const { return root_.string(); }

    // Path of a file relative to the installation folder.
    std::string path(const std::string& relative) const;
    // Writes bytes exactly as given, creating folders as needed.
    void write_file(const std::string& relative, const std::string& content) const;
    std::string read_file(const std::string& relative) const;
    // Writes the start file naming the installation folder into the configuration folder.
    void write_start_file() const;

private:
    std::filesystem::path root_;
};

// Reads a whole file as bytes ("" when missing).
std::string read_bytes(const std::string& path);
void write_bytes(const std::string& path, const std::string& content);

} // namespace test_support

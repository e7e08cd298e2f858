#pragma once
// A home folder of the test process's own: Qt keeps what its file dialogs and settings remember
// (QtProject.conf and the like) under the user's configuration folder, and a test run must leave
// nothing in the real one. Made before the application object, removed when the run ends.
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>

namespace test_support {

class private_home {
public:
    private_home()
    {
        std::string pattern =
            (std::filesystem::temp_directory_path() / "velmora-test-home-XXXXXX").string();
        if (mkdtemp(pattern.data()) == nullptr)
            return;
        folder_ = pattern;
        setenv("HOME", folder_.c_str(), 1);
        setenv("XDG_CONFIG_HOME", (folder_ + "/config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder_ + "/data").c_str(), 1);
        setenv("XDG_CACHE_HOME", (folder_ + "/cache").c_str(), 1);
    }
    ~private_home()
    {
        std::error_code ignored;
        if (!folder_.empty())
            std::filesystem::remove_all(folder_, ignored);
    }
    private_home(const private_home&) = delete;
    private_home& operator=(const private_home&) = delete;

    const std::string& folder() const { return folder_; }

private:
    std::string folder_;
};

} // namespace test_support

#include "temp_install.h"

#include <cstdlib>
#include <fstream>
#include <sstream>
#include <stdexcept>
#include <unistd.h>

#include "platform/datetime.h"
#include "platform/folders.h"

namespace fs = std::filesystem;

namespace test_support {

temp_install::temp_install()
{
    std::string pattern = (fs::temp_directory_path() / "velmora-test-XXXXXX").string();
    if (!mkdtemp(pattern.data()))
        throw std::runtime_error("cannot make a temporary folder");
    root_ = pattern;
    for (const char* sub : {"install/log", "install/temp", "install/data_archive/temp",
                            "install/locale/UK", "install/locale/US", "install/locale/EU",
                            "install/portfolio", "install/doc", "config"})
        fs::create_directories(root_ / sub);
    platform::set_config_folder(config_dir());
}

temp_install::~temp_install()
{
    platform::set_clock({});
    std::error_code ec;
    fs::permissions(root_, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root_, ec);
}

std::string temp_install::path(const std::string& relative) const
{
    return (root_ / "install" / relative).string();
}

void temp_install::write_file(const std::string& relative, const std::string& content) const
{
    const fs::path p = root_ / "install" / relative;
    fs::create_directories(p.parent_path());
    write_bytes(p.string(), content);
}

std::string temp_install::read_file(const std::string& relative) const
{
    return read_bytes(path(relative));
}

void temp_install::write_start_file() const
{
    write_bytes((root_ / "config" / "velmora_free.start").string(),
                " <install_dir> " + install_dir() + "/ </install_dir>\n");
}

std::string read_bytes(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

void write_bytes(const std::string& path, const std::string& content)
{
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out << content;
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

} // namespace test_support

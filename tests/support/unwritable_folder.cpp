#include "support/unwritable_folder.h"

#include <csignal>
#include <filesystem>

#include <sys/resource.h>
#include <unistd.h>

namespace test_support {

unwritable_folder::unwritable_folder(const std::string& folder) : folder_(folder)
{
    namespace fs = std::filesystem;
    fs::permissions(folder, fs::perms::owner_read | fs::perms::owner_exec |
                                fs::perms::group_read | fs::perms::group_exec,
                    fs::perm_options::replace);
    if (::geteuid() != 0)
        return;
    rlimit limit{};
    ::getrlimit(RLIMIT_FSIZE, &limit);
    old_limit_ = limit.rlim_cur;
    limit.rlim_cur = 0;
    old_handler_ = std::signal(SIGXFSZ, SIG_IGN);
    limited_ = ::setrlimit(RLIMIT_FSIZE, &limit) == 0;
}

unwritable_folder::~unwritable_folder()
{
    if (limited_) {
        rlimit limit{};
        ::getrlimit(RLIMIT_FSIZE, &limit);
        limit.rlim_cur = static_cast<rlim_t>(old_limit_);
        ::setrlimit(RLIMIT_FSIZE, &limit);
        std::signal(SIGXFSZ, old_handler_);
    }
    std::filesystem::permissions(folder_, std::filesystem::perms::owner_all,
                                 std::filesystem::perm_options::add);
}

} // namespace test_support

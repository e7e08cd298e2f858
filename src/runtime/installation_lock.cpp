#include "runtime/installation_lock.h"

#include <unistd.h>

#include "platform/file_lock.h"
#include "text/file_text.h"

namespace {

std::string without_trailing_slashes(std::string folder)
{
    while (folder.size() > 1 && folder.back() == '/')
        folder.pop_back();
    return folder;
}

// The holder writes "pid <number>"; anything else reads as unknown.
long pid_of(const std::string& text)
{
    const std::string prefix = "pid ";
    if (text.compare(0, prefix.size(), prefix) != 0)
        return 0;
    long pid = 0;
    for (std::size_t at = prefix.size(); at < text.size() && text[at] >= '0' && text[at] <= '9';
         ++at) {
        if (pid > 100000000)
            return 0;
        pid = pid * 10 + (text[at] - '0');
    }
    return pid;
}

} // namespace

installation_lock::installation_lock(const std::string& install_dir)
    : folder_(without_trailing_slashes(install_dir)), path_(folder_ + "/" + file_name)
{
    folder_lock_ = std::make_unique<platform::folder_lock>(folder_);
    if (folder_lock_->status() == platform::file_lock::state::in_use) {
        // The running copy's lock file, unless it has been removed, names it; else the
        // system's list of locks does. The file is only read: it is the running copy's.
        std::string text;
        append_file_to_string(text, path_);
        holder_pid_ = pid_of(text);
        if (holder_pid_ == 0)
            holder_pid_ = folder_lock_->holder_pid();
        return;
    }
    lock_ = std::make_unique<platform::file_lock>(
        path_, "pid " + std::to_string(static_cast<long>(::getpid())) + "\n");
    if (lock_->status() == platform::file_lock::state::in_use)
        holder_pid_ = pid_of(lock_->holder_text());
}

installation_lock::~installation_lock() = default;

bool installation_lock::in_use() const
{
    return folder_lock_->status() == platform::file_lock::state::in_use ||
           (lock_ && lock_->status() == platform::file_lock::state::in_use);
}

bool installation_lock::unavailable() const
{
    return !in_use() && !folder_lock_->held() && !lock_->held();
}

std::string installation_lock::in_use_message() const
{
    const std::string holder =
        holder_pid_ > 0 ? "process " + std::to_string(holder_pid_) : std::string("another process");
    return "The installation folder " + folder_ + " is in use by another copy of VelmoraFree (" +
           holder + ").\n\n"
           "Two copies in one folder would store every captured price twice and overwrite each "
           "other's portfolios, and VelmoraFree has no read-only mode, so this copy will now "
           "end without changing anything there.\n\n"
           "Work in the copy that is running, or close it first" +
           (holder_pid_ > 0 ? " (or end process " + std::to_string(holder_pid_) +
                                  " if it no longer answers)"
                            : std::string()) +
           ".";
}

std::string installation_lock::unavailable_message() const
{
    return "Installation lock : cannot lock " + folder_ + " : " + folder_lock_->error() +
           " : nor take " + path_ + " : " + lock_->error() +
           " : going on without it; a second copy started on this folder will not be refused";
}

// One copy per installation folder, provoked with real processes: a forked child holds the
// folder the way a running copy does, and is then killed without any chance to clean up.
#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <spawn.h>
#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "platform/files.h"
#include "runtime/installation_lock.h"
#include "support/process_wait.h"
#include "support/temp_install.h"
#include "support/unwritable_folder.h"

extern char** environ;

namespace {

// A child process that takes the folder's lock, optionally starts a long-running program of
// its own (as the program starts its page exporter), reports "<pid of that program>\n" and
// then waits to be killed.
class holding_process {
public:
    holding_process(const std::string& folder, bool start_helper)
    {
        int report[2];
        EXPECT_EQ(::pipe(report), 0);
        pid_ = ::fork();
        if (pid_ == 0) {
            ::close(report[0]);
            installation_lock lock(folder);
            pid_t helper = 0;
            if (start_helper) {
                // Longer than the test's waits: a loaded machine does not see it end early.
                char sleep_path[] = "/bin/sleep";
                std::string seconds = std::to_string(test_support::helper_life.count());
                char* argv[] = {sleep_path, seconds.data(), nullptr};
                if (::posix_spawn(&helper, sleep_path, nullptr, nullptr, argv, environ) != 0)
                    helper = 0;
            }
            const std::string text =
                (lock.in_use() || lock.unavailable() ? "-1" : std::to_string(helper)) + "\n";
            platform::write_all(report[1], text);
            for (;;)
                ::pause();
        }
        ::close(report[1]);
        std::string text;
        char c = 0;
        while (::read(report[0], &c, 1) == 1 && c != '\n')
            text.push_back(c);
        ::close(report[0]);
        reported_ = text.empty() ? -1 : std::stol(text);
    }
    ~holding_process()
    {
        kill_hard();
        if (reported_ > 0) {
            ::kill(static_cast<pid_t>(reported_), SIGKILL);
            ::waitpid(static_cast<pid_t>(reported_), nullptr, 0);
        }
    }

    pid_t pid() const { return pid_; }
    // -1 when the child could not take the lock, else the helper's pid (0: none started).
    long reported() const { return reported_; }

    void kill_hard()
    {
        if (pid_ <= 0)
            return;
        ::kill(pid_, SIGKILL);
        ::waitpid(pid_, nullptr, 0);
        pid_ = -1;
    }

private:
    pid_t pid_ = -1;
    long reported_ = -1;
};

TEST(InstallationLock, ASecondCopyIsRefusedUntilTheFirstIsKilled)
{
    test_support::temp_install inst;
    holding_process first(inst.install_dir() + "/", false);
    ASSERT_EQ(first.reported(), 0) << "the first copy could not take the lock";

    {
        const installation_lock second(inst.install_dir());
        ASSERT_TRUE(second.in_use());
        EXPECT_FALSE(second.unavailable());
        EXPECT_EQ(second.holder_pid(), first.pid());
        const std::string message = second.in_use_message();
        EXPECT_NE(message.find("The installation folder " + inst.install_dir() + " is in use"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("(process " + std::to_string(first.pid()) + ")"),
                  std::string::npos)
            << message;
        EXPECT_NE(message.find("no read-only mode"), std::string::npos) << message;
    }

    // Killed with no chance to clean up: the lock file stays, the lock does not.
    first.kill_hard();
    EXPECT_TRUE(std::filesystem::exists(inst.path(installation_lock::file_name)));
    const installation_lock third(inst.install_dir());
    EXPECT_FALSE(third.in_use());
    EXPECT_FALSE(third.unavailable());
    EXPECT_EQ(inst.read_file(installation_lock::file_name),
              "pid " + std::to_string(::getpid()) + "\n");

    // Within one process the lock is the object's: a second object is refused too, and the
    // folder is free once the holder is gone, with no process id left in the file.
    {
        const installation_lock again(inst.install_dir());
        EXPECT_TRUE(again.in_use());
    }
}

TEST(InstallationLock, ReleasedWithTheObjectAndNotKeptByProgramsTheHolderStarted)
{
    test_support::temp_install inst;
    {
        const installation_lock held(inst.install_dir());
        ASSERT_FALSE(held.in_use());
    }
    EXPECT_EQ(inst.read_file(installation_lock::file_name), "");

    // The holder starts a program that outlives it: the lock still goes with the holder.
    holding_process holder(inst.install_dir(), true);
    ASSERT_GT(holder.reported(), 0) << "the helper program could not be started";
    EXPECT_TRUE(installation_lock(inst.install_dir()).in_use());
    holder.kill_hard();
    ASSERT_EQ(::kill(static_cast<pid_t>(holder.reported()), 0), 0) << "the helper ended early";
    EXPECT_FALSE(installation_lock(inst.install_dir()).in_use());
}

// The lock file removed while the first copy runs: the folder itself stays locked, and the
// copy that is refused still learns which process holds it.
TEST(InstallationLock, RemovingTheLockFileDoesNotFreeTheFolder)
{
    test_support::temp_install inst;
    holding_process first(inst.install_dir(), false);
    ASSERT_EQ(first.reported(), 0) << "the first copy could not take the lock";
    ASSERT_TRUE(std::filesystem::remove(inst.path(installation_lock::file_name)));

    {
        const installation_lock second(inst.install_dir());
        EXPECT_TRUE(second.in_use());
        EXPECT_FALSE(second.unavailable());
        EXPECT_EQ(second.holder_pid(), first.pid());
        EXPECT_NE(second.in_use_message().find("(process " + std::to_string(first.pid()) + ")"),
                  std::string::npos)
            << second.in_use_message();
    }
    // The refused copy made no lock file of its own.
    EXPECT_FALSE(std::filesystem::exists(inst.path(installation_lock::file_name)));

    first.kill_hard();
    const installation_lock third(inst.install_dir());
    EXPECT_FALSE(third.in_use());
    EXPECT_EQ(inst.read_file(installation_lock::file_name),
              "pid " + std::to_string(::getpid()) + "\n");
}

// A folder the user may not write to holds no lock file, but the folder itself is locked all
// the same: a second copy there is refused too.
TEST(InstallationLock, AFolderThatCannotHoldALockFileIsStillLocked)
{
    test_support::temp_install inst;
    const std::string folder = inst.root() + "/read_only";
    std::filesystem::create_directories(folder);
    const test_support::unwritable_folder unwritable(folder);
    const installation_lock lock(folder);
    EXPECT_FALSE(lock.in_use());
    EXPECT_FALSE(lock.unavailable());
    EXPECT_TRUE(installation_lock(folder).in_use());

    // Only a folder that cannot be opened at all leaves the copy without a lock.
    const installation_lock missing(inst.root() + "/no_such_folder");
    EXPECT_FALSE(missing.in_use());
    EXPECT_TRUE(missing.unavailable());
    EXPECT_NE(missing.unavailable_message().find(inst.root() + "/no_such_folder/velmora.lock"),
              std::string::npos)
        << missing.unavailable_message();
}

} // namespace

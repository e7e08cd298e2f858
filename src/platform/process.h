#pragma once
// Child processes and the desktop opener. Programs start from an argument vector, never a
// shell command line, so blanks and quotes inside an argument arrive intact. Only children
// started here can be ended, and only while they are still ours: a child is reaped only by
// this module, so its process id cannot have been handed to an unrelated process meanwhile.
#include <chrono>
#include <string>
#include <vector>

namespace platform {

// A handle to a child started by start_process. Copies refer to the same child; destroying
// the handle neither ends nor forgets the child (terminate_child still reaches it by id).
class child_process {
public:
    child_process() = default;
    explicit child_process(int pid) : pid_(pid) {}

    bool started() const { return pid_ > 0; }
    int pid() const { return pid_; }
    // True while the child has not ended.
    bool running() const;
    // Asks the child (and the process group it leads) to end, then forces it after the grace
    // time. True when it has ended.
    bool terminate(std::chrono::milliseconds grace = std::chrono::milliseconds(2000)) const;
    // Blocks until the child ends; its exit code, 128 + signal when a signal ended it, or -1
    // when the handle is empty or the child was not ours.
    int wait() const;

private:
    int pid_ = 0;
};

// Starts program with the given arguments (not including the program itself). A program
// without "/" is looked up on PATH. The child gets its own process group and the caller's
// environment and current folder. On failure the handle is empty and error (when given)
// says why.
child_process start_process(const std::string& program, const std::vector<std::string>& arguments,
                            std::string* error = nullptr);

// By process id, for callers that keep ids: both answer false for any id that is not a
// running child started by start_process.
bool is_own_child(int pid);
bool child_running(int pid);
bool terminate_child(int pid, std::chrono::milliseconds grace = std::chrono::milliseconds(2000));
// Whether any process runs under the id, this program's child or not (another user's counts
// too, and so does one that has ended and not yet been waited for).
bool process_exists(long process_id);
// For a child nobody waits for any more (a browser that stays open): it is reaped as soon as
// it ends, so it never lingers as a zombie. Its id still answers the calls above until then.
void reap_when_ended(int pid);

// Opens a URL or a document with the desktop opener. Only http, https and mailto URLs and
// existing files (or file:// URLs) under install_folder are opened; anything else is refused,
// with the reason in error. True when the opener was started.
bool open_document(const std::string& target, const std::string& install_folder,
                   std::string* error = nullptr);
// As open_document, but the opener is the caller's to wait for (child_process::wait) or to
// leave to reap_when_ended: a desktop without a program for the page ends it with a failure.
child_process start_document_opener(const std::string& target, const std::string& install_folder,
                                    std::string* error = nullptr);
// The same check without opening anything.
bool document_allowed(const std::string& target, const std::string& install_folder,
                      std::string* error = nullptr);
// The opener program, "xdg-open" unless set (tests set a recording script).
std::string document_opener();
void set_document_opener(const std::string& program);

} // namespace platform

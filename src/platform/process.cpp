#include "platform/process.h"
#include "platform/letter_case.h"
#include "platform/signal_stack.h"

#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>

extern char** environ;

namespace fs = std::filesystem;

namespace platform {

namespace {

struct child_state {
    bool ended = false;
    int exit_code = -1;
};

// Every child started here. A child is reaped only under this lock, and a signal is sent only
// under it to a child not yet reaped: so the id always still names our child.
struct child_table {
    std::mutex mutex;
    std::map<int, child_state> children;
    std::string opener = "xdg-open";
};

child_table& table()
{
    // Never destroyed: children may be asked about during static tear-down.
    static child_table* t = new child_table;
    return *t;
}

int exit_code_of(int status)
{
    if (WIFEXITED(status))
        return WEXITSTATUS(status);
    if (WIFSIGNALED(status))
        return 128 + WTERMSIG(status);
    return -1;
}

// Called with the lock held. True when the child is (now known to be) ended.
bool reap_if_ended(int pid, child_state& state)
{
    if (state.ended)
        return true;
    int status = 0;
    const pid_t r = ::waitpid(pid, &status, WNOHANG);
    if (r == pid) {
        state.ended = true;
        state.exit_code = exit_code_of(status);
    } else if (r < 0 && errno == ECHILD) {
        // Reaped elsewhere; it is gone all the same.
        state.ended = true;
    }
    return state.ended;
}

// Ended children are reaped (no zombies) but stay in the table with their exit codes.
void reap_all_ended(child_table& t)
{
    for (auto& [pid, state] : t.children)
        reap_if_ended(pid, state);
}

// Blocks until the child has ended without reaping it, so that the reaping itself happens
// under the lock.
void wait_without_reaping(int pid)
{
    siginfo_t info{};
    while (::waitid(P_PID, static_cast<id_t>(pid), &info, WEXITED | WNOWAIT) < 0 && errno == EINTR) {
    }
}

bool send_signal(int pid, int sig)
{
    // The child leads its own group, so helpers it started go with it.
    const bool group = ::kill(-pid, sig) == 0;
    const bool self = ::kill(pid, sig) == 0;
    return group || self;
}

bool fail(std::string* error, const std::string& why)
{
    if (error)
        *error = why;
    return false;
}

int hex_value(char c)
{
    if (c >= '0' && c <= '9')
        return c - '0';
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
}

bool percent_decode(const std::string& text, std::string& out)
{
    out.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '%') {
            out += text[i];
            continue;
        }
        if (i + 2 >= text.size())
            return false;
        const int hi = hex_value(text[i + 1]), lo = hex_value(text[i + 2]);
        if (hi < 0 || lo < 0 || (hi == 0 && lo == 0))
            return false;
        out += static_cast<char>(hi * 16 + lo);
        i += 2;
    }
    return true;
}

bool is_under(const fs::path& path, const fs::path& folder)
{
    auto p = path.begin();
    for (auto f = folder.begin(); f != folder.end(); ++f, ++p) {
        if (f->empty())  // a trailing separator
            continue;
        if (p == path.end() || *p != *f)
            return false;
    }
    return true;
}

// The checked form of a target: the URL itself, or the file's resolved path.
bool check_target(const std::string& target, const std::string& install_folder, std::string& resolved,
                  std::string* error)
{
    if (target.empty())
        return fail(error, "nothing to open");
    for (char c : target)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
            return fail(error, "control character in \"" + target + "\"");

    std::string path_text = target;
    const std::size_t colon = target.find(':');
    if (colon != std::string::npos && colon > 0 && target[0] != '/') {
        const std::string scheme = lower(target.substr(0, colon));
        bool scheme_like = std::isalpha(static_cast<unsigned char>(scheme[0])) != 0;
        for (char c : scheme)
            if (!(std::isalnum(static_cast<unsigned char>(c)) || c == '+' || c == '-' || c == '.'))
                scheme_like = false;
        if (scheme_like) {
            const std::string rest = target.substr(colon + 1);
            if (scheme == "http" || scheme == "https") {
                if (rest.size() <= 2 || rest.compare(0, 2, "//") != 0 || rest[2] == '/')
                    return fail(error, "not a web address: \"" + target + "\"");
                resolved = target;
                return true;
            }
            if (scheme == "mailto") {
                if (rest.empty())
                    return fail(error, "no mail address in \"" + target + "\"");
                resolved = target;
                return true;
            }
            if (scheme != "file")
                return fail(error, "refused to open \"" + target + "\": only http, https, mailto and "
                                   "files of the installation folder are opened");
            std::string local = rest;
            if (local.compare(0, 11, "//localhost") == 0)
                local.erase(0, 11);
            else if (local.compare(0, 2, "//") == 0)
                local.erase(0, 2);
            if (local.empty() || local[0] != '/' || !percent_decode(local, path_text))
                return fail(error, "not a local file: \"" + target + "\"");
        }
    }

    if (path_text.empty() || path_text[0] != '/')
        return fail(error, "refused to open \"" + target + "\": not a full path");
    if (install_folder.empty())
        return fail(error, "refused to open \"" + target + "\": no installation folder");
    std::error_code ec;
    const fs::path file = fs::canonical(path_text, ec);
    if (ec)
        return fail(error, "cannot open \"" + target + "\": no such file");
    const fs::path folder = fs::canonical(install_folder, ec);
    if (ec || !is_under(file, folder))
        return fail(error, "refused to open \"" + target + "\": outside the installation folder");
    resolved = file.string();
    return true;
}

} // namespace

child_process start_process(const std::string& program, const std::vector<std::string>& arguments,
                            std::string* error)
{
    if (program.empty()) {
        fail(error, "no program to start");
        return {};
    }
    std::vector<char*> argv;
    argv.reserve(arguments.size() + 2);
    argv.push_back(const_cast<char*>(program.c_str()));
    for (const std::string& a : arguments)
        argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);

    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t no_signals, default_signals;
    sigemptyset(&no_signals);
    sigemptyset(&default_signals);
    // The window toolkit and the network library change some dispositions; the child
    // starts clean.
    for (int sig = 1; sig < NSIG; ++sig)
        if (sig != SIGKILL && sig != SIGSTOP)
            sigaddset(&default_signals, sig);
    posix_spawnattr_setsigmask(&attr, &no_signals);
    posix_spawnattr_setsigdefault(&attr, &default_signals);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    auto& t = table();
    std::lock_guard lock(t.mutex);
    reap_all_ended(t);
    pid_t pid = 0;
    const int rc = program.find('/') == std::string::npos
                       ? posix_spawnp(&pid, program.c_str(), nullptr, &attr, argv.data(), environ)
                       : posix_spawn(&pid, program.c_str(), nullptr, &attr, argv.data(), environ);
    posix_spawnattr_destroy(&attr);
    if (rc != 0) {
        fail(error, "cannot start " + program + ": " + std::strerror(rc));
        return {};
    }
    t.children[pid] = child_state{};
    return child_process(pid);
}

bool child_process::running() const
{
    return child_running(pid_);
}

bool child_process::terminate(std::chrono::milliseconds grace) const
{
    return terminate_child(pid_, grace);
}

int child_process::wait() const
{
    if (pid_ <= 0)
        return -1;
    auto& t = table();
    {
        std::lock_guard lock(t.mutex);
        auto it = t.children.find(pid_);
        if (it == t.children.end())
            return -1;
        if (it->second.ended)
            return it->second.exit_code;
    }
    wait_without_reaping(pid_);
    std::lock_guard lock(t.mutex);
    auto it = t.children.find(pid_);
    if (it == t.children.end())
        return -1;
    reap_if_ended(pid_, it->second);
    return it->second.exit_code;
}

void reap_when_ended(int pid)
{
    {
        auto& t = table();
        std::lock_guard lock(t.mutex);
        const auto found = t.children.find(pid);
        if (found == t.children.end() || reap_if_ended(pid, found->second))
            return;
    }
    // The thread sleeps in the system until the child ends; it holds nothing the program
    // could wait for, so it is left to end with the child or with the program.
    std::thread([pid] {
        const thread_signal_stack signal_stack;
        child_process(pid).wait();
    }).detach();
}

bool is_own_child(int pid)
{
    return child_running(pid);
}

bool process_exists(long process_id)
{
    return process_id > 0 && (::kill(static_cast<pid_t>(process_id), 0) == 0 || errno == EPERM);
}

bool child_running(int pid)
{
    if (pid <= 0)
        return false;
    auto& t = table();
    std::lock_guard lock(t.mutex);
    auto it = t.children.find(pid);
    return it != t.children.end() && !reap_if_ended(pid, it->second);
}

bool terminate_child(int pid, std::chrono::milliseconds grace)
{
    if (pid <= 0)
        return false;
    auto& t = table();
    {
        std::lock_guard lock(t.mutex);
        auto it = t.children.find(pid);
        if (it == t.children.end() || reap_if_ended(pid, it->second))
            return false;
        send_signal(pid, SIGTERM);
    }
    const auto deadline = std::chrono::steady_clock::now() + grace;
    for (;;) {
        {
            std::lock_guard lock(t.mutex);
            auto it = t.children.find(pid);
            if (it == t.children.end() || reap_if_ended(pid, it->second))
                return true;
            if (std::chrono::steady_clock::now() >= deadline) {
                send_signal(pid, SIGKILL);
                break;
            }
        }
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    wait_without_reaping(pid);
    std::lock_guard lock(t.mutex);
    auto it = t.children.find(pid);
    return it == t.children.end() || reap_if_ended(pid, it->second);
}

bool document_allowed(const std::string& target, const std::string& install_folder, std::string* error)
{
    std::string resolved;
    return check_target(target, install_folder, resolved, error);
}

bool open_document(const std::string& target, const std::string& install_folder, std::string* error)
{
    const child_process opener = start_document_opener(target, install_folder, error);
    if (opener.started())
        reap_when_ended(opener.pid());
    return opener.started();
}

child_process start_document_opener(const std::string& target, const std::string& install_folder,
                                    std::string* error)
{
    std::string resolved;
    if (!check_target(target, install_folder, resolved, error))
        return {};
    return start_process(document_opener(), {resolved}, error);
}

std::string document_opener()
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    return t.opener;
}

void set_document_opener(const std::string& program)
{
    auto& t = table();
    std::lock_guard lock(t.mutex);
    t.opener = program.empty() ? std::string("xdg-open") : program;
}

} // namespace platform

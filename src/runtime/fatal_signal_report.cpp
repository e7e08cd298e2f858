#include "runtime/fatal_signal_report.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <ctime>
#include <execinfo.h>
#include <fcntl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

constexpr int fatal_signals[] = {SIGABRT, SIGSEGV, SIGBUS, SIGFPE, SIGILL};
constexpr std::size_t fatal_signal_count = sizeof fatal_signals / sizeof fatal_signals[0];

// What the handler reads, made before any signal can come.
struct crash_report_state {
    char path[4096] = {};
    char version[128] = {};
    struct sigaction previous[fatal_signal_count] = {};
};

crash_report_state report_state;
std::atomic<bool> report_installed{false};
std::atomic<bool> report_writing{false};

// A line buffer on the handler's stack.
class crash_line {
public:
    void add(const char* text)
    {
        while (*text != '\0' && used_ < sizeof text_ - 1)
            text_[used_++] = *text++;
    }
    void add_number(std::uint64_t value, int width = 0)
    {
        char digits[24];
        int count = 0;
        do {
            digits[count++] = static_cast<char>('0' + value % 10);
            value /= 10;
        } while (value != 0 && count < 24);
        for (int pad = count; pad < width; ++pad)
            add("0");
        while (count > 0 && used_ < sizeof text_ - 1)
            text_[used_++] = digits[--count];
    }
    // The label right-aligned to column 15, then ": ", as the exception report writes it.
    void label(const char* name)
    {
        const std::size_t length = std::strlen(name);
        for (std::size_t pad = length; pad < 15; ++pad)
            add(" ");
        add(name);
        add(": ");
    }
    void write_to(int fd)
    {
        text_[used_++] = '\n';
        const char* at = text_;
        std::size_t left = used_;
        while (left > 0) {
            const ssize_t written = ::write(fd, at, left);
            if (written <= 0)
                break;
            at += written;
            left -= static_cast<std::size_t>(written);
        }
        used_ = 0;
    }

private:
    char text_[512];
    std::size_t used_ = 0;
};

void write_text_line(int fd, const char* text)
{
    crash_line line;
    line.add(text);
    line.write_to(fd);
}

// The date of a count of days since 1970-01-01 (civil calendar), without the C library.
void civil_date(std::int64_t days, std::int64_t& year, unsigned& month, unsigned& day)
{
    days += 719468;
    const std::int64_t era = (days >= 0 ? days : days - 146096) / 146097;
    const auto day_of_era = static_cast<unsigned>(days - era * 146097);
    const unsigned year_of_era =
        (day_of_era - day_of_era / 1460 + day_of_era / 36524 - day_of_era / 146096) / 365;
    const unsigned day_of_year = day_of_era - (365 * year_of_era + year_of_era / 4 - year_of_era / 100);
    const unsigned shifted_month = (5 * day_of_year + 2) / 153;
    day = day_of_year - (153 * shifted_month + 2) / 5 + 1;
    month = shifted_month < 10 ? shifted_month + 3 : shifted_month - 9;
    year = static_cast<std::int64_t>(year_of_era) + era * 400 + (month <= 2 ? 1 : 0);
}

void write_report(int signal_number)
{
    const int fd = ::open(report_state.path, O_WRONLY | O_APPEND | O_CREAT | O_CLOEXEC, 0644);
    if (fd < 0)
        return;
    write_text_line(fd, " ");
    write_text_line(fd, "*** FATAL EXCEPTION - Attempting to log system's state ***");
    write_text_line(fd, "<<< ERROR INFORMATION >>>");
    crash_line line;
    line.label("Handler");
    line.add("Signal");
    line.write_to(fd);
    line.label("ERROR");
    line.add(fatal_signal_name(signal_number));
    line.write_to(fd);
    write_text_line(fd, "< APPLICATION STATE >");
    line.label("Severity");
    line.add("* FATAL *");
    line.write_to(fd);
    if (report_state.version[0] != '\0') {
        line.label("Version");
        line.add(report_state.version);
        line.write_to(fd);
    }
    write_text_line(fd, "< SYSTEM STATE >");
    line.label("Thread ID");
    line.add_number(static_cast<std::uint64_t>(::syscall(SYS_gettid)));
    line.write_to(fd);
    timespec now{};
    if (::clock_gettime(CLOCK_REALTIME, &now) == 0) {
        const std::int64_t seconds = now.tv_sec;
        std::int64_t year = 0;
        unsigned month = 0, day = 0;
        civil_date(seconds / 86400, year, month, day);
        const std::int64_t of_day = seconds % 86400;
        line.label("Date & Time");
        line.add_number(static_cast<std::uint64_t>(year), 4);
        line.add("-");
        line.add_number(month, 2);
        line.add("-");
        line.add_number(day, 2);
        line.add(" ");
        line.add_number(static_cast<std::uint64_t>(of_day / 3600), 2);
        line.add(":");
        line.add_number(static_cast<std::uint64_t>(of_day / 60 % 60), 2);
        line.add(":");
        line.add_number(static_cast<std::uint64_t>(of_day % 60), 2);
        line.add(" UTC");
        line.write_to(fd);
    }
    write_text_line(fd, "< CALL STACK >");
    void* frames[64];
    const int depth = ::backtrace(frames, 64);
    ::backtrace_symbols_fd(frames, depth, fd);
    ::close(fd);
}

void on_fatal_signal(int signal_number, siginfo_t* info, void*)
{
    const int saved_errno = errno;
    // One report: a second fault while it is written (or in another thread) only ends the
    // program.
    if (!report_writing.exchange(true))
        write_report(signal_number);
    for (std::size_t n = 0; n < fatal_signal_count; ++n)
        if (fatal_signals[n] == signal_number)
            ::sigaction(signal_number, &report_state.previous[n], nullptr);
    errno = saved_errno;
    // A signal sent (by abort(), kill or raise) is sent again, to the handler before this one
    // or the default; a fault raised by an instruction happens again when the handler returns,
    // with the fault's own details for whatever handles it next.
    if (info == nullptr || info->si_code <= 0)
        ::raise(signal_number);
}

} // namespace

const char* fatal_signal_name(int signal_number)
{
    switch (signal_number) {
    case SIGABRT: return "SIGABRT - Aborted";
    case SIGSEGV: return "SIGSEGV - Segmentation fault";
    case SIGBUS: return "SIGBUS - Bus error";
    case SIGFPE: return "SIGFPE - Arithmetic fault";
    case SIGILL: return "SIGILL - Illegal instruction";
    default: return "fatal signal";
    }
}

fatal_signal_report::fatal_signal_report(const std::string& report_path,
                                         const std::string& version)
{
    if (report_path.empty() || report_path.size() >= sizeof report_state.path ||
        report_installed.exchange(true))
        return;
    installed_ = true;
    report_writing.store(false);
    std::memcpy(report_state.path, report_path.c_str(), report_path.size() + 1);
    const std::size_t version_size = std::min(version.size(), sizeof report_state.version - 1);
    std::memcpy(report_state.version, version.data(), version_size);
    report_state.version[version_size] = '\0';

    // The stack walker loads its library at its first call, which a handler must not do.
    void* frames[2];
    ::backtrace(frames, 2);

    // A stack of its own for the handler on this thread: a stack overflow leaves none.
    signal_stack_ = std::make_unique<platform::thread_signal_stack>();

    struct sigaction action {};
    action.sa_sigaction = on_fatal_signal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    sigemptyset(&action.sa_mask);
    for (std::size_t n = 0; n < fatal_signal_count; ++n)
        ::sigaction(fatal_signals[n], &action, &report_state.previous[n]);
}

fatal_signal_report::~fatal_signal_report()
{
    if (!installed_)
        return;
    for (std::size_t n = 0; n < fatal_signal_count; ++n)
        ::sigaction(fatal_signals[n], &report_state.previous[n], nullptr);
    signal_stack_.reset();
    report_state = crash_report_state{};
    report_installed.store(false);
}

/*
 * Gathers facts about the machine and its user from uname, /proc and the password database.
 * Reading and parsing are kept apart for memory: parse_meminfo works on text alone. A source that
 * fails raises no exception but gives a fallback: zeros, an empty text, the machine name or "N/A".
 */
#include "platform/host_info.h"

#include <charconv>
#include <fstream>
#include <pwd.h>
#include <sstream>
#include <string_view>
#include <sys/utsname.h>
#include <unistd.h>
#include <vector>

#ifndef VELMORA_VERSION
#define VELMORA_VERSION "0.0.0"
#endif

namespace platform {

namespace {

// Reads to the end of the stream instead of asking for a size, since files under /proc report a
// size of 0. A file that can't be opened gives "".
std::string read_text_file(const char* path)
{
    std::ifstream in(path, std::ios::binary);
    std::ostringstream out;
    out << in.rdbuf();
    return out.str();
}

// The result points into the caller's text and is valid only as long as that text is.
std::string_view trim(std::string_view s)
{
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t'))
        s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r'))
        s.remove_suffix(1);
    return s;
}

// Leading decimal number of s, advancing past it; 0 when there is none.
int leading_number(std::string_view& s)
{
    int value = 0;
    auto [ptr, ec] = std::from_chars(s.data(), s.data() + s.size(), value);
    // On failure, including a number too large for int, s isn't advanced.
    if (ec != std::errc())
        return 0;
    s.remove_prefix(static_cast<std::size_t>(ptr - s.data()));
    return value;
}

} // namespace

os_version host_os_version()
{
    os_version v;
    utsname u{};
    if (::uname(&u) != 0)
        return v;
    // "6.1.0-13-amd64" gives 6, 1 and 0, the last one ending at the "-". "6.1-rc2" has no second
    // dot, so build stays 0.
    std::string_view release = u.release;
    v.major = leading_number(release);
    if (!release.empty() && release.front() == '.') {
        release.remove_prefix(1);
        v.minor = leading_number(release);
        if (!release.empty() && release.front() == '.') {
            release.remove_prefix(1);
            v.build = leading_number(release);
        }
    }
    v.text = std::string(u.sysname) + " " + u.release + " " + u.version + " " + u.machine;
    return v;
}

std::string os_text()
{
    return host_os_version().text;
}

std::string processor_architecture()
{
    utsname u{};
    return ::uname(&u) == 0 ? std::string(u.machine) : std::string();
}

std::string processor_text()
{
    std::istringstream in(read_text_file("/proc/cpuinfo"));
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string_view key = trim(std::string_view(line).substr(0, colon));
        // The key differs between architectures. Case matters: x86 also has a "model" line that
        // holds just a number and must not match "Model".
        if (key == "model name" || key == "Model" || key == "cpu model") {
            const std::string_view value = trim(std::string_view(line).substr(colon + 1));
            if (!value.empty())
                return std::string(value);
        }
    }
    return processor_architecture();
}

memory_status parse_meminfo(const std::string& text)
{
    memory_status m;
    std::uint64_t free_kb = 0, buffers_kb = 0, cached_kb = 0;
    bool has_available = false;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line)) {
        const std::size_t colon = line.find(':');
        if (colon == std::string::npos)
            continue;
        const std::string_view key(line.data(), colon);
        std::string_view value = trim(std::string_view(line).substr(colon + 1));
        std::uint64_t kb = 0;
        // The value looks like "16384 kB"; parsing stops at the blank, and kb stays 0 when no
        // number is there. The figures are in units of 1024 bytes.
        std::from_chars(value.data(), value.data() + value.size(), kb);
        if (key == "MemTotal")
            m.total_physical = kb * 1024;
        else if (key == "MemAvailable") {
            m.available_physical = kb * 1024;
            has_available = true;
        } else if (key == "MemFree")
            free_kb = kb;
        else if (key == "Buffers")
            buffers_kb = kb;
        else if (key == "Cached")
            cached_kb = kb;
        else if (key == "SwapTotal")
            m.total_swap = kb * 1024;
        else if (key == "SwapFree")
            m.free_swap = kb * 1024;
    }
    if (!has_available)  // kernels before 3.14
        m.available_physical = (free_kb + buffers_kb + cached_kb) * 1024;
    // Keeps the unsigned subtraction below from wrapping around to a huge number.
    if (m.available_physical > m.total_physical)
        m.available_physical = m.total_physical;
    // The load is rounded down: 8000 in total with 2990 available gives 5010 * 100 / 8000 = 62. A
    // total of 0 skips the division and leaves 0.
    if (m.total_physical > 0)
        m.memory_load = static_cast<int>((m.total_physical - m.available_physical) * 100 / m.total_physical);
    return m;
}

memory_status host_memory_status()
{
    return parse_meminfo(read_text_file("/proc/meminfo"));
}

std::string limited_host_name(const std::string& name)
{
    return name.empty() || name.size() > max_host_name_length ? std::string("N/A") : name;
}

std::string computer_name()
{
    // The buffer is zeroed and its last byte withheld from gethostname, so the name is terminated
    // even if it was cut.
    char buf[256] = {};
    if (::gethostname(buf, sizeof buf - 1) != 0)
        return "N/A";
    std::string name = buf;
    // The short name, as a computer name has no domain part.
    const std::size_t dot = name.find('.');
    // Cut before the length rule applies, so a long domain doesn't turn a short name into "N/A".
    if (dot != std::string::npos)
        name.resize(dot);
    return limited_host_name(name);
}

std::string user_name()
{
    // pw_name points into this buffer, so the name has to be copied out before returning. An
    // account without an entry gives return value 0 with a null result, hence both tests.
    std::vector<char> buf(16384);
    passwd pw{};
    passwd* result = nullptr;
    if (::getpwuid_r(::geteuid(), &pw, buf.data(), buf.size(), &result) == 0 && result && result->pw_name)
        return limited_host_name(result->pw_name);
    return "N/A";
}

std::string program_version()
{
    return VELMORA_VERSION;
}

} // namespace platform

#pragma once
// Facts about the host for the host probe and the exception report.
#include <cstdint>
#include <string>

namespace platform {

struct os_version {
    int major = 0;
    int minor = 0;
    int build = 0;      // the third number of the kernel release, 0 when absent
    std::string text;   // "Linux 6.1.0-13-amd64 #1 SMP PREEMPT_DYNAMIC ... x86_64"
};
// From uname.
os_version host_os_version();
std::string os_text();

// The processor's "model name" from /proc/cpuinfo, else the machine name from uname.
std::string processor_text();
// The machine name from uname ("x86_64", "aarch64").
std::string processor_architecture();

struct memory_status {
    std::uint64_t total_physical = 0;      // bytes
    std::uint64_t available_physical = 0;  // bytes
    std::uint64_t total_swap = 0;
    std::uint64_t free_swap = 0;
    int memory_load = 0;                   // per cent of physical memory in use
};
// From /proc/meminfo; all zero when it cannot be read.
memory_status host_memory_status();
// The same figures from meminfo text (tests feed their own).
memory_status parse_meminfo(const std::string& text);

// Names longer than this many characters give "N/A", as does a failing query.
constexpr std::size_t max_host_name_length = 15;
std::string computer_name();
std::string user_name();
// Applies the length rule to a name that was read ("" also gives "N/A").
std::string limited_host_name(const std::string& name);

// The program's version, from the build.
std::string program_version();

} // namespace platform

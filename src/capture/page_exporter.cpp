#include "capture/page_exporter.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <map>
#include <set>
#include <string_view>
#include <system_error>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "capture/teletext_pages.h"
#include "market/region.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "text/conversions.h"
#include "text/file_text.h"

namespace {

// The second line of every page, by which the exporter knows its own files again.
constexpr const char* demo_page_warning = " SIMULATED PRICES - NOT MARKET DATA\n";

// Per-minute spread of the walk's log-returns.
constexpr double share_step = 0.0015;
constexpr double index_step = 0.0006;

std::uint64_t fnv1a(std::string_view text)
{
    std::uint64_t hash = 1469598103934665603ull;
    for (const unsigned char c : text) {
        hash ^= c;
        hash *= 1099511628211ull;
    }
    return hash;
}

std::string_view trimmed(std::string_view text)
{
    while (!text.empty() && (text.back() == '\r' || text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    return text;
}

bool ends_with_other(const std::string& longer, const std::string& tail)
{
    return longer.size() > tail.size() &&
           longer.compare(longer.size() - tail.size(), tail.size(), tail) == 0;
}

// Whether two names reach one folder (the same file system entry, links followed).
bool same_folder(const std::string& a, const std::string& b)
{
    std::error_code error;
    return !a.empty() && std::filesystem::is_directory(a, error) &&
           std::filesystem::equivalent(a, b, error) && !error;
}

std::string format_line(const char* format, const std::string& symbol, double price, double change)
{
    char buffer[128];
    std::snprintf(buffer, sizeof buffer, format, symbol.c_str(), price, change);
    return buffer;
}

} // namespace

std::vector<export_request> read_export_requests(const std::string& script_text,
                                                 const std::string& folder)
{
    std::vector<export_request> requests;
    std::size_t begin = 0;
    while (begin < script_text.size()) {
        std::size_t end = script_text.find('\n', begin);
        if (end == std::string::npos)
            end = script_text.size();
        const std::string_view line =
            trimmed(std::string_view(script_text).substr(begin, end - begin));
        begin = end + 1;

        constexpr std::string_view command = "EXPORT ";
        constexpr std::string_view file_marker = " FILE=";
        if (!line.starts_with(command))
            continue;
        const std::size_t marker = line.find(file_marker);
        if (marker == std::string_view::npos)
            continue;
        const std::string key(trimmed(line.substr(command.size(), marker - command.size())));
        const std::string path(trimmed(line.substr(marker + file_marker.size())));

        const std::size_t slash = path.rfind('/');
        if (slash == std::string::npos)
            continue;
        const std::string name = path.substr(slash + 1);
        const std::size_t underscore = name.rfind('_');
        if (underscore == std::string::npos || !name.ends_with(".txt"))
            continue;
        export_request request;
        request.channel = name.substr(0, underscore);
        const std::string page_text = name.substr(underscore + 1, name.size() - underscore - 5);
        if (!try_string_to_int(page_text, request.page) ||
            int_to_string(request.page) != page_text)
            continue;
        if (key != request.channel + page_text)
            continue;
        // Only the file the page's own name gives, in the script's folder: the script is a
        // file anyone with write access to the folder could change. Another installation whose
        // temporary folder is this one under another name (a link) writes the same script
        // with its own name of the folder: its pages are this folder's, and are written here.
        request.path = teletext_export_path(folder, request.channel, request.page);
        if (request.path.empty())
            continue;
        if (request.path != path && !same_folder(path.substr(0, slash), folder))
            continue;
        requests.push_back(std::move(request));
    }
    return requests;
}

std::string page_list_name(long process_id, int number)
{
    return "Velmora." + std::to_string(process_id) + "-" + std::to_string(number) + ".vts";
}

long page_list_writer(std::string_view name)
{
    constexpr std::string_view head = "Velmora.";
    constexpr std::string_view tail = ".vts";
    if (!name.starts_with(head) || !name.ends_with(tail))
        return 0;
    name = name.substr(head.size(), name.size() - head.size() - tail.size());
    const std::size_t dash = name.find('-');
    if (dash == std::string_view::npos || dash == 0 || dash + 1 == name.size() || dash > 9 ||
        name.size() - dash - 1 > 9)
        return 0;
    const auto digits = [](std::string_view part) {
        return std::all_of(part.begin(), part.end(), [](char c) { return c >= '0' && c <= '9'; });
    };
    if (!digits(name.substr(0, dash)) || !digits(name.substr(dash + 1)))
        return 0;
    const long id = std::strtol(std::string(name.substr(0, dash)).c_str(), nullptr, 10);
    return id > 0 ? id : 0;
}

std::vector<export_request> read_folder_requests(const std::string& script_path,
                                                 const std::string& folder)
{
    std::vector<export_request> requests =
        read_export_requests(read_file_to_string(script_path), folder);
    std::vector<std::string> lists;
    std::error_code error;
    for (std::filesystem::directory_iterator it(folder, error), end; !error && it != end;
         it.increment(error)) {
        const std::string name = it->path().filename().string();
        std::error_code kind_error;
        if (page_list_writer(name) != 0 && it->is_regular_file(kind_error))
            lists.push_back(name);
    }
    std::sort(lists.begin(), lists.end());
    std::set<std::string> paths;
    for (const auto& request : requests)
        paths.insert(request.path);
    for (const std::string& name : lists) {
        // A list whose program has gone (killed, crashed) names pages nobody reads any more.
        if (!platform::process_exists(page_list_writer(name)))
            continue;
        for (auto& request : read_export_requests(read_file_to_string(folder + "/" + name), folder))
            if (paths.insert(request.path).second)
                requests.push_back(std::move(request));
    }
    return requests;
}

double demo_start_level(const std::string& share_symbol, const std::string& region)
{
    static const std::map<std::string, double> index_levels = {
        {"^FTSE", 8200.0}, {"^FTMC", 20500.0}, {"^DJI", 39000.0},
        {"^GDAXI", 18300.0}, {"^STOXX50E", 4950.0}};
    if (share_symbol.starts_with("^")) {
        const auto it = index_levels.find(share_symbol);
        return it != index_levels.end() ? it->second : 5000.0;
    }
    double low = 20.0, high = 500.0;
    switch (parse_market_region(region)) {
    case market_region::uk:
        low = 150.0;  // pence
        high = 4500.0;
        break;
    case market_region::us:
        low = 30.0;
        high = 450.0;
        break;
    case market_region::eu:
        low = 15.0;
        high = 350.0;
        break;
    case market_region::unknown:
        break;
    }
    // Spread evenly on a log scale, the way share prices spread.
    const double unit = static_cast<double>(fnv1a(share_symbol) % 1000003) / 1000003.0;
    const double level = low * std::pow(high / low, unit);
    return std::round(level * 100.0) / 100.0;
}

std::vector<demo_share> demo_shares_from_table(const std::vector<std::vector<std::string>>& rows)
{
    std::vector<demo_share> shares;
    std::set<std::string> seen;
    for (const auto& row : rows) {
        if (row.size() < 9 || row[2] == "FTSE_AIM")
            continue;
        const std::string& symbol = row[8];
        if (symbol.empty() || symbol == "Ceefax Symbol" || !seen.insert(symbol).second)
            continue;
        demo_share share;
        share.symbol = symbol;
        share.index = row[0].starts_with("^");
        share.start = demo_start_level(row[0], row[3]);
        share.price = share.start;
        shares.push_back(std::move(share));
    }
    // A symbol that ends another one goes above it: count the symbols each one ends.
    std::vector<std::size_t> tails(shares.size(), 0);
    for (std::size_t i = 0; i < shares.size(); ++i)
        for (const auto& other : shares)
            if (ends_with_other(other.symbol, shares[i].symbol))
                ++tails[i];
    std::vector<std::size_t> order(shares.size());
    for (std::size_t i = 0; i < order.size(); ++i)
        order[i] = i;
    std::stable_sort(order.begin(), order.end(),
                     [&](std::size_t a, std::size_t b) { return tails[a] > tails[b]; });
    std::vector<demo_share> ordered;
    ordered.reserve(shares.size());
    for (const std::size_t i : order)
        ordered.push_back(std::move(shares[i]));
    return ordered;
}

page_exporter::page_exporter(std::vector<demo_share> shares, std::uint64_t seed)
    : shares_(std::move(shares)), engine_(seed)
{
}

void page_exporter::step()
{
    std::normal_distribution<double> normal(0.0, 1.0);
    for (auto& share : shares_) {
        const double spread = share.index ? index_step : share_step;
        share.price = std::max(1.0, share.price * std::exp(spread * normal(engine_)));
    }
}

std::string page_exporter::page_text(const export_request& request, platform::TDateTime now) const
{
    std::string text = " P" + int_to_string(request.page) + " " + request.channel +
                       " DEMO PAGE   " + platform::FormatDateTime("ddd dd mmm yyyy", now) + "\n";
    text += demo_page_warning;
    text += " Prices at " + platform::FormatDateTime("hh:nn", now) + " \n";
    text += "\n";
    for (const auto& share : shares_)
        text += format_line(" %-10s %10.2f %+8.2f\n", share.symbol, share.price,
                            share.price - share.start);
    return text;
}

bool is_demo_page_file(const std::string& path)
{
    if (!platform::file_exists(path))
        return true;
    return read_file_to_string(path).find(demo_page_warning) != std::string::npos;
}

int page_exporter::write_pages(const std::vector<export_request>& requests,
                               platform::TDateTime now) const
{
    int written = 0;
    for (const auto& request : requests)
        if (request.channel == demo_channel && is_demo_page_file(request.path) &&
            platform::replace_file_contents(request.path, page_text(request, now)))
            ++written;
    return written;
}

namespace {

// An open claim file, locked for as long as it lives.
class locked_file {
public:
    explicit locked_file(const std::string& path)
        : fd_(::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644))
    {
        if (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0) {
            ::close(fd_);
            fd_ = -1;
        }
    }
    ~locked_file()
    {
        if (fd_ >= 0)
            ::close(fd_);  // closing releases the lock
    }
    locked_file(const locked_file&) = delete;
    locked_file& operator=(const locked_file&) = delete;

    bool open() const { return fd_ >= 0; }

    std::string read() const
    {
        std::string text;
        char buffer[64];
        ssize_t got = 0;
        off_t at = 0;
        while ((got = ::pread(fd_, buffer, sizeof buffer, at)) > 0 && text.size() < 256) {
            text.append(buffer, static_cast<std::size_t>(got));
            at += got;
        }
        return text;
    }

    bool write(const std::string& text) const
    {
        return ::ftruncate(fd_, 0) == 0 &&
               ::pwrite(fd_, text.data(), text.size(), 0) == static_cast<ssize_t>(text.size());
    }

private:
    int fd_;
};

} // namespace

page_folder_claim::page_folder_claim(std::string folder, long process_id)
    : path_(std::move(folder) + "/" + file_name), process_id_(process_id)
{
}

bool page_folder_claim::claim() const
{
    const locked_file file(path_);
    return file.open() && file.write(std::to_string(process_id_) + "\n");
}

bool page_folder_claim::while_held(const std::function<void()>& round) const
{
    const locked_file file(path_);
    if (!file.open()) {
        // A folder that takes no claim file takes no other exporter's claim either.
        round();
        return true;
    }
    const std::string owner = file.read();
    const std::string own = std::to_string(process_id_) + "\n";
    if (owner.empty())
        file.write(own);
    else if (owner != own)
        return false;
    round();
    return true;
}

long page_folder_claim::holder(const std::string& folder)
{
    // Read without the lock: a claim being written reads as none, as a missing file does.
    const std::string text = read_file_to_string(folder + "/" + file_name);
    char* end = nullptr;
    const long id = std::strtol(text.c_str(), &end, 10);
    return end != text.c_str() && id > 0 ? id : 0;
}

bool is_page_exporter_process(long process_id)
{
    if (process_id <= 0)
        return false;
    // The kernel keeps the first 15 bytes of the program's name.
    const std::string name = read_file_to_string("/proc/" + std::to_string(process_id) + "/comm");
    const std::string own = std::string("velmora_page_exporter").substr(0, 15);
    return name.rfind(own, 0) == 0;
}

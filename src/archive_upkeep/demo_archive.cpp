#include "archive_upkeep/demo_archive.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <mutex>
#include <optional>
#include <random>
#include <system_error>
#include <vector>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/day_row.h"
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "archive_upkeep/archive_upkeep.h"
#include "archive_upkeep/instrument_files.h"
#include "market/market_calendar.h"
#include "market/market_tables.h"
#include "market/region.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "platform/time_units.h"

namespace {

// FNV-1a: a seed that is the same on every machine and every run.
std::uint64_t stable_hash(const std::string& text)
{
    std::uint64_t h = 1469598103934665603ull;
    for (unsigned char c : text) {
        h ^= c;
        h *= 1099511628211ull;
    }
    return h;
}

// A plausible level: the big indices near their usual values, shares from 1 to 50 pounds
// (or dollars, euros), in the share list's price units.
double starting_price(const std::string& symbol, std::uint64_t seed)
{
    if (symbol == "^FTSE")
        return 7600;
    if (symbol == "^FTMC")
        return 19500;
    if (symbol == "^DJI")
        return 38000;
    if (symbol == "^GDAXI")
        return 17000;
    if (symbol == "^STOXX50E")
        return 4600;
    if (symbol == "^NDX")
        return 17500;
    // The bundled demo portfolio's paper trade and analyser were made on Barclays near 200p.
    if (symbol == "BARC")
        return 200;
    return 100.0 + static_cast<double>(seed % 4900);
}

bool is_weekday(platform::TDateTime day)
{
    const int d = platform::DayOfWeek(day);
    return d != 1 && d != 7;
}

bool folder_has_prices(const std::string& folder)
{
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
        const std::string ext = entry.path().extension().string();
        if (ext == ".eod" || ext == ".intra" || ext == ".ts")
            return true;
    }
    return false;
}

std::string cell(double v) { return platform::format_g12(v) + " "; }

struct day_bar {
    double open = 0, high = 0, low = 0, close = 0, volume = 0;
};

} // namespace

bool write_demo_prices(const std::string& symbol, const std::string& market,
                       const demo_archive_settings& settings)
{
    const std::string subgroup = settings.archive.tables.read(
        [&](const market_info& m) { return m.get_market_subgroup(symbol, market); });
    if (subgroup.empty())
        return false;
    const std::string folder =
        instrument_archive_folder(settings.archive, symbol, market, subgroup);
    if (folder.empty() || folder_has_prices(folder))
        return false;
    if (!create_traded_entity_archive_files(settings.archive, symbol, market, demo_data_note))
        return false;

    const std::uint64_t seed = stable_hash(symbol + "." + market);
    std::mt19937_64 engine(seed);
    std::normal_distribution<double> normal(0.0, 1.0);
    std::uniform_real_distribution<double> uniform(0.0, 1.0);
    double price = starting_price(symbol, seed);
    const double daily_volatility = 0.012 + 0.01 * uniform(engine);
    const double base_volume = 1e5 * (1 + 20 * uniform(engine));

    const platform::TDateTime today = std::floor(settings.now);
    // The weekdays that get day files: the last recent_days, today among them when it trades.
    std::vector<platform::TDateTime> recent;
    for (platform::TDateTime d = today; static_cast<int>(recent.size()) < settings.recent_days;
         d -= 1)
        if (is_weekday(d))
            recent.insert(recent.begin(), d);
    const platform::TDateTime first_recent = recent.empty() ? today + 1 : recent.front();

    std::string eod;
    for (platform::TDateTime d = first_recent - settings.history_days; d < first_recent; d += 1) {
        if (!is_weekday(d))
            continue;
        day_bar bar;
        bar.open = price;
        double high = price, low = price;
        // Four legs through the day give the high and the low.
        for (int leg = 0; leg < 4; ++leg) {
            price *= std::exp(daily_volatility / 2 * normal(engine));
            high = std::max(high, price);
            low = std::min(low, price);
        }
        bar.high = high;
        bar.low = low;
        bar.close = price;
        bar.volume = std::round(base_volume * (0.5 + uniform(engine)));
        eod += cell(d) + cell(bar.open) + cell(bar.high) + cell(bar.low) + cell(bar.close) +
               cell(bar.volume) + "\n";
    }

    std::lock_guard folder_guard(instrument_folder_lock(folder));
    const double step = settings.tick_minutes * ONE_MINUTE;
    const double tick_volatility = daily_volatility / std::sqrt(8.5 * 60 / settings.tick_minutes);
    // The ticks follow the hours of the share's exchange.
    const market_region region = region_of_exchange(market);
    for (const platform::TDateTime day : recent) {
        const double open = region_open_time(day, region);
        const double close = region_close_time(day, region) - 0.5 * ONE_HOUR;
        std::string rows;
        double volume = 0;
        for (int i = 0;; ++i) {
            const double t = open + i * step;
            // Ticks stop at the close, and a second before now: a tick is never in the future.
            if (t > close || !(t < settings.now - ONE_SECOND))
                break;
            price *= std::exp(tick_volatility * normal(engine));
            // A tick carries the day's volume so far, as quote pages give it: the day's last
            // tick carries the volume of its end-of-day row, and a row rebuilt from the ticks
            // keeps it.
            volume += std::round(base_volume / 250 * (0.2 + uniform(engine)));
            append_day_file_row(rows, t, price, volume);
        }
        if (rows.empty())
            continue;
        const std::string day_path = folder + intraday_file_name(symbol, day);
        if (!append_day_file_rows(day_path, symbol, market, rows))
            return false;
        // Days before today have their end-of-day row as well, made of the day's ticks as
        // Update End-of-Day makes it.
        if (const std::optional<day_row> row = day_row_of_file(day_path); row && day < today)
            eod += cell(row->date) + cell(row->open) + cell(row->high) + cell(row->low) +
                   cell(row->close) + cell(row->volume.value_or(-1)) + "\n";
    }
    bool written = false;
    rewrite_folder_files(folder, nullptr, [&](share_file_writes& writes) {
        written = rewrite_archive_file(writes, folder + eod_file_name(symbol),
                                       write_eod_header(symbol, market) + eod, nullptr) &&
                  commit_archive_files(writes, nullptr);
        return 0;
    });
    return written;
}

demo_archive_settings new_installation_demo_settings(platform::TDateTime now)
{
    demo_archive_settings settings;
    // Midnight: today counts among the recent weekdays but gets no tick before it.
    settings.now = std::floor(now);
    return settings;
}

int write_demo_archive(const demo_archive_settings& settings)
{
    const std::vector<std::string> keys =
        settings.archive.tables.read([](const market_info& m) { return m.get_all_stocks(); });
    int written = 0;
    for (const std::string& key : keys) {
        const std::size_t dot = key.rfind('.');
        if (dot == std::string::npos || dot == 0)
            continue;
        written += write_demo_prices(key.substr(0, dot), key.substr(dot + 1), settings) ? 1 : 0;
    }
    return written;
}

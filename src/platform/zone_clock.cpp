#include "platform/zone_clock.h"

#include <cmath>
#include <ctime>
#include <map>
#include <string>

#include <QDateTime>
#include <QTimeZone>

namespace platform {

namespace {

constexpr double unix_epoch_day = 25569.0;  // 1 Jan 1970
constexpr double seconds_in_day = 86400.0;

long long whole_seconds(TDateTime value)
{
    return static_cast<long long>(std::floor((value - unix_epoch_day) * seconds_in_day));
}

// This computer's offset, in seconds east of Universal Time, at the moment `utc`.
long long local_offset_seconds(TDateTime utc)
{
    const std::time_t at = static_cast<std::time_t>(whole_seconds(utc));
    std::tm local{};
    if (localtime_r(&at, &local) == nullptr)
        return 0;
    return local.tm_gmtoff;
}

// The region's rules, read once a thread: a time zone object is not shared between threads.
const QTimeZone* region_zone(const char* region)
{
    thread_local std::map<std::string, QTimeZone> zones;
    auto at = zones.find(region);
    if (at == zones.end())
        at = zones.emplace(region, QTimeZone(QByteArray(region))).first;
    return at->second.isValid() ? &at->second : nullptr;
}

long long zone_offset_seconds(const clock_zone& zone, TDateTime utc)
{
    if (zone.region != nullptr)
        if (const QTimeZone* rules = region_zone(zone.region))
            return rules->offsetFromUtc(
                QDateTime::fromSecsSinceEpoch(whole_seconds(utc), Qt::UTC));
    return zone.fixed_minutes * 60LL;
}

// The moment a clock with the given offsets shows `wall` at: its offset is looked up at the
// first guess and once more at the moment that gives, which settles on either side of a change.
template <class Offset>
TDateTime wall_to_utc(TDateTime wall, Offset offset)
{
    const TDateTime guess = wall - static_cast<double>(offset(wall)) / seconds_in_day;
    return wall - static_cast<double>(offset(guess)) / seconds_in_day;
}

} // namespace

int zone_offset_minutes(const clock_zone& zone, TDateTime utc)
{
    return static_cast<int>(zone_offset_seconds(zone, utc) / 60);
}

TDateTime utc_to_local(TDateTime utc)
{
    if (!std::isfinite(utc))
        return utc;
    return utc + static_cast<double>(local_offset_seconds(utc)) / seconds_in_day;
}

TDateTime local_to_utc(TDateTime local_time)
{
    if (!std::isfinite(local_time))
        return local_time;
    return wall_to_utc(local_time, local_offset_seconds);
}

TDateTime zone_time_to_local(const clock_zone& zone, TDateTime zone_time)
{
    if (!std::isfinite(zone_time))
        return zone_time;
    return utc_to_local(
        wall_to_utc(zone_time, [&zone](TDateTime utc) { return zone_offset_seconds(zone, utc); }));
}

TDateTime local_time_to_zone(const clock_zone& zone, TDateTime local_time)
{
    if (!std::isfinite(local_time))
        return local_time;
    const TDateTime utc = local_to_utc(local_time);
    return utc + static_cast<double>(zone_offset_seconds(zone, utc)) / seconds_in_day;
}

} // namespace platform

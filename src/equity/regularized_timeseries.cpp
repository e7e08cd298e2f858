#include "equity/regularized_timeseries.h"
#include "runtime/logs.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "plotting/histo1d.h"
#include "equity/data_selection.h"
#include "equity/time_series.h"
#include "runtime/program_settings.h"
#include "platform/random_numbers.h"
#include "market/market_calendar.h"

namespace {

// The spread of one step's price change: the spread of the observed changes, scaled from
// their mean spacing (counted in trading days of nine hours) to the step. 0 when the points
// give no spacing or no change to measure, so that no sample turns into NaN.
double noise_scale(const time_series& points, double step)
{
    const double spacing = time_series::mean_time_step(points) * 0.375;
    if (!(spacing > 0.0) || !(step > 0.0))
        return 0.0;
    const std::unique_ptr<time_series> changes = time_series::new_difference_series(points);
    if (!changes || changes->empty())
        return 0.0;
    const double sigma = histo1D(100, *changes).std_deviation();
    const double noise = std::sqrt(step / spacing) * sigma;
    return std::isfinite(noise) && noise > 0.0 ? noise : 0.0;
}

double gaussian(double deviation)
{
    return random_source::with_engine([deviation](random_source::engine_type& engine) {
        return std::normal_distribution<double>(0.0, deviation)(engine);
    });
}

vector2D into_trading_hours(vector2D p, market_region region)
{
    if (!is_trading_time_in_region(p.x, region))
        p.x = next_trading_open_in_region(p.x, region);
    return p;
}

} // namespace

regularized_timeseries::regularized_timeseries(const data_selection& selection,
                                               resampling how)
    : start(selection.start), first_time(selection.start), step(selection.get_detail_interval()),
      region(known_region_or_uk(selection.region))
{
    if (!selection.equity) {
        log_error("Regularized Timeseries : null initial data");
        return;
    }
    const std::unique_ptr<time_series> points = selection.load_figure_series();
    sample(*points, how);
}

regularized_timeseries::regularized_timeseries(const time_series& points,
                                               platform::TDateTime start_, double step_,
                                               market_region region_, resampling how)
    : start(start_), first_time(start_), step(step_), region(known_region_or_uk(region_))
{
    sample(points, how);
}

void regularized_timeseries::sample(const time_series& points, resampling how)
{
    if (points.size() >= 2) {
        end = points.back();
    } else {
        log_error("Regularized Timeseries : input series too small");
        end = vector2D(start, 0.0);
    }
    if (points.empty())
        return;

    const double noise = how == resampling::with_walk_noise ? noise_scale(points, step) : 0.0;
    vector2D current = into_trading_hours(points.front(), region);
    first_time = current.x;
    // Every region trades nine hours a day, so this bounds the count of samples.
    const double expected = (points.back().x - current.x) * 0.375 / step + 2.0;
    if (expected > 0.0 && expected < 1e7)
        values.reserve(static_cast<std::size_t>(expected));
    values.push_back(current.y);

    const double threshold = 0.2 * step;
    const double last_time = points.back().x;
    // Sampling times only grow, so each search can start where the last one ended.
    auto search_from = points.begin();
    while (current.x < last_time) {
        const double t = add_trading_time_in_region(current.x, step, region);
        if (!(t > current.x))
            break;  // a step too small to move the clock would never end
        const auto next = std::lower_bound(search_from, points.end(), vector2D(t, 0.0));
        if (next == points.end() || next == points.begin())
            break;
        search_from = next;

        vector2D a = into_trading_hours(*(next - 1), region);
        vector2D b = into_trading_hours(*next, region);
        const double distance_b = std::fabs(b.x - t);
        const double distance_a = std::fabs(t - a.x);
        const bool a_nearer = distance_b >= distance_a;
        const double distance = a_nearer ? distance_a : distance_b;

        vector2D sampled(t, 0.0);
        if (distance < threshold) {
            sampled.y = a_nearer ? a.y : b.y;
        } else {
            // Take the closed hours between the neighbours out, so that a night does not
            // count as a long stretch of trading.
            const double open = region_open_time(t, region);
            const double close = region_close_time(t, region);
            if (a.x < open && !(b.x > close))
                a.x = open - (region_close_time(a.x, region) - a.x);
            else if (b.x > close && !(a.x < open))
                b.x = close + (b.x - region_open_time(b.x, region));
            sampled.y = interpolate_at_x(a, b, t).y;
            if (how == resampling::interpolated)
                // Held between the two prices: the line's arithmetic may round a hair past.
                sampled.y = std::clamp(sampled.y, std::min(a.y, b.y), std::max(a.y, b.y));
            else if (noise > 0.0)
                sampled.y += gaussian(noise);
        }
        values.push_back(sampled.y);
        current = sampled;
    }
}

std::unique_ptr<time_series> regularized_timeseries::new_trading_time_series() const
{
    if (values.empty())
        return nullptr;
    auto result = std::make_unique<time_series>();
    result->reserve(values.size());
    // The same steps the sampling took, from the same first time: the selection's start may
    // lie days before the first price, and counting from it would date every value too early.
    double t = first_time;
    result->emplace_back(t, values.front());
    for (std::size_t i = 1; i < values.size(); ++i) {
        t = add_trading_time_in_region(t, step, region);
        result->emplace_back(t, values[i]);
    }
    return result;
}

std::unique_ptr<time_series> regularized_timeseries::new_calendar_time_series() const
{
    if (values.empty())
        return nullptr;
    auto result = std::make_unique<time_series>(values.size());
    double t = end.x;
    for (std::size_t i = values.size(); i-- > 0;) {
        (*result)[i] = vector2D(t, values[i]);
        t -= step;
    }
    return result;
}

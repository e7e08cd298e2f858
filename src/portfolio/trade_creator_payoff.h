#pragma once
// The numbers behind the Trade Creator's charts, worked out apart from any painting: where a
// closing time falls on a prediction's time axis, a composite's profit against the price at
// that time with its break-even prices, and the probability of each profit under the
// predicted price distribution. The window paints what these return; the benchmark and the
// tests call them directly.
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "geometry/geometry.h"

class composite_trade;
class histo1D;
class histo2D;

// A closing time on one slice of a prediction. That slice prices the trade (the payoff, the
// Summary Output), its time is the expiry the legs are given, and the marker on the
// prediction's picture stands at its middle; all three come from the slice's index alone, so
// that a trade made on a slice and a trade inspected on it show the same.
struct closing_time_choice {
    // The slice's middle on the calendar axis: left + (index + 0.5) * slice width.
    double closing_time = 0;
    std::int64_t slice_index = 0;
    double slice_time = 0;  // the slice's centre in open-market time
};

// The closing time on a slice; an index outside the slices is held to the nearest one.
closing_time_choice closing_on_slice(const histo2D& prediction, std::int64_t index);

// The closing time on the slice a fraction t (0..1) of the closing-time control names, the
// slice (slices - 1) * t, truncated: the last slice only at t = 1.
closing_time_choice map_closing_time(const histo2D& prediction, double t);

// The stretch of time a prediction speaks for, counted as its closing times are: from its
// start (left) to half a slice of open-market time past the last slice's centre. Every
// closing time map_closing_time offers lies inside, and a trade's expiry inside is shown on
// the slice it falls in; so a trade made here is never told its expiry is outside.
struct prediction_horizon {
    double start = 0;
    double end = 0;
    bool holds(double when) const { return when >= start && when <= end; }
};

prediction_horizon horizon_of(const histo2D& prediction);

// The slice a time falls in: the one whose centre in open-market time is nearest. Nothing
// outside the horizon or without slices.
std::optional<std::int64_t> slice_holding(const histo2D& prediction, double when);

// A fraction t that map_closing_time turns into the slice: the middle of the fractions that
// name it, so that the closing-time control put there and read back still names it.
double closing_fraction_of(const histo2D& prediction, std::int64_t index);

// The fraction of the slice `when` falls in (slice_holding, then closing_fraction_of).
std::optional<double> closing_fraction_at(const histo2D& prediction, double when);

// Profit against the price of the underlying across the stored bins of one slice.
struct profit_price_result {
    // False when there is nothing to show: no legs, no slice or an empty slice.
    bool valid = false;
    double lo = 0;    // centre of the first stored bin
    double hi = 0;    // centre of the last stored bin
    double step = 0;  // the slice's bin width
    std::vector<vector2D> curve;  // (price, profit) from lo while the price is at most hi
    // Prices where the curve crosses or touches profit 0, in curve order, each once.
    std::vector<double> break_even_prices;
    rectangle frame;  // left lowest price, right highest, top highest profit, bottom lowest
    double max_loss = 0;    // the lowest profit, held to 0 where every price gives a profit
    double max_profit = 0;  // the highest profit
};

profit_price_result compute_profit_price(const composite_trade& composite, const histo1D* slice);

// How the profit probability chart came out.
enum class profit_probability_status {
    drawn,
    nothing,        // no legs, no slice or an empty slice: nothing to show, nothing logged
    failed,         // no curve or no price distribution
    splice_failed,  // fewer than 3 points in the curve or in the distribution
    too_few,        // no profit at all
};

struct profit_probability_result {
    profit_probability_status status = profit_probability_status::nothing;
    // (profit, probability weight), sorted by profit, each profit once with the summed weight
    // of the prices that give it; a single point when the payoff is the same at every price.
    std::vector<vector2D> joined;
    rectangle frame;  // left lowest profit, right highest, top largest weight, bottom smallest
    double profit_weight = 0;  // weight of profits above 0
    double loss_weight = 0;    // weight of profits of 0 or less
    double total_weight = 0;
    double weighted_profit = 0;
    // The three quotients; meaningful only when the weights do not sum to 0.
    bool probabilities_known = false;
    double prob_profit = 0;
    double prob_loss = 0;
    double avg_profit = 0;
    // Opening costs of all legs plus the mean closing cost at lo and hi, no spread.
    double trading_costs = 0;
    double lo = 0;
    double hi = 0;
};

profit_probability_result compute_profit_probability(const composite_trade& composite,
                                                     const histo1D* slice);

// The five Summary Output values and their texts ("0.00"; the probabilities as per cent with
// "%"). Probabilities and the average read "n/a" while they are unknown, the largest profit
// and loss while no payoff was worked out for a trade that has legs (one on another share).
struct trade_creator_summary {
    double max_profit = 0;
    double max_loss = 0;
    bool extremes_known = true;
    bool probabilities_known = true;
    double prob_profit = 0;
    double prob_loss = 0;
    double avg_profit = 0;

    std::string max_profit_text() const;
    std::string max_loss_text() const;
    std::string prob_profit_text() const;
    std::string prob_loss_text() const;
    std::string avg_profit_text() const;
};

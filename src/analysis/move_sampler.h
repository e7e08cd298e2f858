#pragma once
// Draws price moves with a histogram's distribution from a generator the caller owns, so that
// each worker keeps its own generator and no draw waits on another thread. The draws follow
// histo1D::random_value: a stored bin with odds of its weight over the largest, a value
// uniform inside it; the table is built once, so a draw is a search in it.
#include <cstdint>
#include <random>
#include <vector>

class histo1D;

class move_sampler {
public:
    using engine_type = std::mt19937_64;

    explicit move_sampler(const histo1D& moves);

    double draw(engine_type& engine) const;

private:
    // Either a fixed value (a histogram of one point, or nothing to draw: 0), or bins.
    bool fixed_ = true;
    double fixed_value_ = 0;
    std::vector<double> cumulative_;  // running sum of the odds, one per bin kept
    std::vector<double> lows_;
    std::vector<double> highs_;
};

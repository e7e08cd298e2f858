#pragma once
// What the Trade Creator's suites share: an analyser whose result is a fan of the test's own
// making, fans with chosen weights, and option legs without costs.
#include <memory>
#include <string>
#include <vector>

#include "analysis/analyzer.h"
#include "platform/bitmap.h"
#include "plotting/histo2d.h"
#include "trades/option_trade.h"

namespace trade_creator_test {

// A finished analyser of a target share whose result is the given fan (null: no result).
class fan_analyzer final : public analyzer {
public:
    fan_analyzer(std::string id, std::string target, std::unique_ptr<histo2D> fan)
        : id_(std::move(id)), target_(std::move(target)), fan_(std::move(fan))
    {
    }

    platform::TColor get_colour() const override { return 0; }
    void lock() override {}
    void unlock() override {}
    void start(job_owner&, const std::string&) override {}
    std::string get_unique_id() const override { return id_; }
    std::string get_type_name() const override { return "STOCHASTIC"; }
    std::string get_owner_name() const override { return "alice"; }
    double get_creation_time() const override { return 45355.5; }
    std::string get_target() const override { return target_; }
    std::string get_state() const override { return "DONE_OK"; }
    bool is_finished() const override { return true; }
    double get_percent_complete() const override { return 100; }
    double get_estimated_finish_time() const override { return 0; }
    void resume() override {}
    void pause() override {}
    void kill() override {}
    void release_worker() override {}

    void write_tagged_text(std::ostream&) const override {}
    const histo2D* get_output() const override { return fan_.get(); }
    std::string get_target_key() const override { return target_; }
    void draw_market_time_bands(platform::canvas&, const rectangle&, const rectangle&, int,
                                platform::TColor) const override {}
    void draw_calendar_time_bands(platform::canvas& canvas, const rectangle& data,
                                  const rectangle& screen, platform::TColor colour) const override;
    void draw_density(platform::canvas&, const rectangle&, const rectangle&,
                      colour_map&) const override {}
    std::unique_ptr<platform::bitmap> new_density_bitmap(colour_map&) const override
    {
        return nullptr;
    }
    void draw_market_time_bands_with_median(platform::canvas&, const rectangle&,
                                            const rectangle&, platform::TColor) const override {}
    void draw_market_time_density(platform::canvas&, const rectangle&, const rectangle&,
                                  colour_map&) const override {}
    void draw_nothing() const override {}

    // How often the calendar-time bands were painted, and the last frames given.
    mutable int bands_painted = 0;
    mutable rectangle last_data;
    mutable rectangle last_screen;
    mutable platform::TColor last_colour = 0;
    // Painting raises when set.
    bool fail_painting = false;

private:
    std::string id_;
    std::string target_;
    std::unique_ptr<histo2D> fan_;
};

// A fan of `slices` slices from left to right over prices bottom..top in `bins` bins, every
// slice holding the same (bin, weight) pairs.
std::unique_ptr<histo2D> make_fan(double left, double right, int slices, double bottom,
                                  double top, int bins,
                                  const std::vector<std::pair<int, double>>& weights);

// An option on XYZ.NYS (no pennies, no costs): units = contracts * 100 shares.
std::unique_ptr<option_trade> make_option(const std::string& type, const std::string& action,
                                          double strike, double premium, int contracts = 1);

} // namespace trade_creator_test

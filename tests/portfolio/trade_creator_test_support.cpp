/*
 * Builds the fans and option legs the suites feed in, and records paint calls in place of drawing.
 * A fan from make_fan can be handed to a fan_analyzer, which owns it and lends it out through
 * get_output.
 */
#include "trade_creator_test_support.h"

#include <stdexcept>

namespace trade_creator_test {

void fan_analyzer::draw_calendar_time_bands(platform::canvas&, const rectangle& data,
                                            const rectangle& screen,
                                            platform::TColor colour) const
{
    // Raised before anything is recorded, so a failed paint leaves the count and last frames as
    // they were.
    if (fail_painting)
        throw std::runtime_error("cannot paint");
    ++bands_painted;
    last_data = data;
    last_screen = screen;
    last_colour = colour;
}

std::unique_ptr<histo2D> make_fan(double left, double right, int slices, double bottom,
                                  double top, int bins,
                                  const std::vector<std::pair<int, double>>& weights)
{
    // The rectangle takes top and bottom before left and right, unlike this function's own
    // parameters.
    auto fan = std::make_unique<histo2D>(rectangle(top, bottom, left, right), slices, bins);
    for (int s = 0; s < slices; ++s)
        for (const auto& [bin, weight] : weights)
            fan->set_weight(s, bin, weight);
    return fan;
}

std::unique_ptr<option_trade> make_option(const std::string& type, const std::string& action,
                                          double strike, double premium, int contracts)
{
    auto leg = std::make_unique<option_trade>();
    leg->set_u_symbol("XYZ");
    leg->set_u_market("NYS");
    leg->set_type(recorded_option_type::from_text(type));
    leg->set_action(recorded_action::from_text(action));
    leg->set_strike(strike);
    // Bid and offer get the same premium, so the leg has no spread: 2.5 gives 2.5 on both sides.
    leg->set_bid_price(premium);
    leg->set_offer_price(premium);
    leg->set_num_contracts(contracts);
    leg->set_shares_per_contract(100);
    leg->set_transaction_cost(0, 0);
    return leg;
}

} // namespace trade_creator_test

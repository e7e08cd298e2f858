/*
 * Builds the trades, analysers and price look-ups that the portfolio tests run on. Trades are put
 * together through their setters and handed over as unique pointers, so a test can read an
 * identifier or add a leg before giving the trade away. Analysers take a longer path: a fan is
 * written into a tagged text record, and a new analyser is filled by parsing that text, so its
 * reader is exercised too. Nothing is shared between calls.
 */
#include "portfolio_test_support.h"

#include <sstream>

#include "plotting/histo2d.h"
#include "platform/bitmap.h"
#include "trades/cfd.h"
#include "trades/option_trade.h"
#include "trades/stock_trade.h"

namespace portfolio_test {

std::unique_ptr<CFD> make_cfd(const std::string& symbol, const std::string& market, double bid,
                              double offer)
{
    auto leg = std::make_unique<CFD>();
    leg->set_symbol(symbol);
    leg->set_market(market);
    leg->set_action(trade_action::buy);
    leg->set_bid_price(bid);
    leg->set_offer_price(offer);
    leg->set_num_shares(100);
    return leg;
}

std::unique_ptr<composite_trade> make_unvalued_call(const std::string& symbol,
                                                    const std::string& market)
{
    auto composite = std::make_unique<composite_trade>();
    composite->set_symbol(symbol);
    composite->set_market(market);
    auto call = std::make_unique<option_trade>();
    // The option names its share through its own underlying fields; the symbol and market set on
    // the composite are separate values, so both are filled.
    call->set_u_symbol(symbol);
    call->set_u_market(market);
    call->set_type(option_type::call);
    call->set_action(trade_action::buy);
    call->set_strike(2500);
    call->set_bid_price(50);
    call->set_offer_price(52);
    call->set_num_contracts(1);
    call->set_shares_per_contract(100);
    composite->add_leg(std::move(call));
    return composite;
}

std::unique_ptr<composite_trade> make_composite(const std::string& symbol,
                                                const std::string& market, int legs)
{
    auto composite = std::make_unique<composite_trade>();
    composite->set_symbol(symbol);
    composite->set_market(market);
    for (int i = 0; i < legs; ++i) {
        // Even positions become share legs and odd ones CFDs: 3 legs give share, CFD, share. With
        // 0 the loop never runs and the composite comes back without legs, ready for a test to add
        // its own.
        if (i % 2 == 0) {
            auto leg = std::make_unique<stock_trade>();
            leg->set_symbol(symbol);
            leg->set_market(market);
            leg->set_action(trade_action::buy);
            // A buy is taken at the offer, so a leg valued at 110 stands at 100 x (110 - 101) =
            // 900 up.
            leg->set_bid_price(99);
            leg->set_offer_price(101);
            leg->set_num_shares(100);
            composite->add_leg(std::move(leg));
        } else {
            auto leg = std::make_unique<CFD>();
            leg->set_symbol(symbol);
            leg->set_market(market);
            leg->set_action(trade_action::buy);
            leg->set_bid_price(99);
            leg->set_offer_price(101);
            leg->set_num_shares(100);
            composite->add_leg(std::move(leg));
        }
    }
    return composite;
}

std::string stochastic_record(const std::string& id, const std::string& target,
                              double creation_time, double left, double right)
{
    // The price bounds go in upper first, then the time bounds; 110 to 130 in 4 bins makes each
    // bin 5 wide.
    histo2D fan(rectangle(130, 110, left, right), 3, 4);
    fan.set_weight(0, 1, 2);
    fan.set_weight(2, 2, 1);
    return stochastic_record(id, target, creation_time, fan);
}

std::string stochastic_record(const std::string& id, const std::string& target,
                              double creation_time, const histo2D& fan)
{
    std::ostringstream out;
    // The default of six significant digits would cut a creation time of 45355.5123456789 to
    // 45355.5; twelve keep 45355.5123457.
    out.precision(12);
    // Only the identifier, target and creation time vary. Start point, interval, steps and bins
    // are fixed text, whatever fan is passed: 48 steps of 0.0208333333333 span one day. The
    // enclosing stochastic tags are left to the caller.
    out << " <unique_id> " << id << " </unique_id>\n"
        << " <owner_name> alice </owner_name>\n"
        << " <type_name> STOCHASTIC </type_name>\n"
        << " <target_index> " << target << " </target_index>\n"
        << " <creation_time> " << creation_time << " </creation_time>\n"
        << " <start_pt> 45355.5 120 </start_pt>\n"
        << " <interval> 0.0208333333333 </interval>\n"
        << " <num_steps> 48 </num_steps>\n"
        << " <num_bins> 4 </num_bins> \n"
        << " <num_runs> 1 </num_runs> \n"
        << " <output_> \n";
    fan.write(out);
    out << " </output_> \n";
    return out.str();
}

std::unique_ptr<stochastic_analyzer> finished_analyzer(const std::string& id,
                                                       const std::string& target,
                                                       double creation_time, double left,
                                                       double right)
{
    auto a = std::make_unique<stochastic_analyzer>();
    // A record that does not parse yields null rather than a half-filled analyser.
    if (!a->read_tagged_text(stochastic_record(id, target, creation_time, left, right)))
        return nullptr;
    return a;
}

std::unique_ptr<stochastic_analyzer> finished_analyzer(const std::string& id,
                                                       const std::string& target,
                                                       double creation_time, const histo2D& fan)
{
    auto a = std::make_unique<stochastic_analyzer>();
    if (!a->read_tagged_text(stochastic_record(id, target, creation_time, fan)))
        return nullptr;
    return a;
}

void write_picture(const std::string& path)
{
    platform::bitmap picture(6, 4);
    picture.save_to_file(path);
}

share_price_lookup price_of_share(const std::string& share_key, double price)
{
    // Both values are captured by copy, so the look-up may outlive the arguments. The match is on
    // the whole key, market included: one made for BARC.LSE answers 0 for VOD.LSE, which the tests
    // treat as no price.
    return [share_key, price](const std::string& key) { return key == share_key ? price : 0.0; };
}

} // namespace portfolio_test

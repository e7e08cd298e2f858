/*
 * Builds a portfolio in memory whose contents depend only on the two counts passed in, so repeated
 * calls give equal data. make_portfolio fills it with composites, whose legs come from position,
 * and with analysers from finished, which writes a tagged record as text and has the analyser read
 * it back instead of running a simulation. The index given to each builder varies symbols,
 * directions, prices and dates between items.
 */
#pragma once
// Portfolios for benchmarks, made through the program's own classes so that their files are
// what the program writes: composites of four legs (shares, a CFD, a spread bet and an option)
// on two shares, and finished Monte-Carlo analysers whose fan is 100 slices by 200 bins.
#include <memory>
#include <sstream>
#include <string>

#include "analysis/stochastic_analyzer.h"
#include "plotting/histo2d.h"
#include "portfolio/portfolio.h"
#include "trades/broker_account.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"

namespace bench_portfolios {

// Varies a trade by its index: every third one is on BT.A, even ones buy and odd ones sell, and
// the offer is always one above the bid. Index 4, for example, gives VOD, a buy at 244 bid and 245
// offer.
template <class Kind>
inline std::unique_ptr<trade> position(int i)
{
    auto t = std::make_unique<Kind>();
    t->set_symbol(i % 3 == 0 ? "BT.A" : "VOD");
    t->set_market("LSE");
    t->set_action(i % 2 == 0 ? trade_action::buy : trade_action::sell);
    t->set_bid_price(240 + i % 50);
    t->set_offer_price(241 + i % 50);
    return t;
}

// The legs take indexes n, n + 1 and n + 2, so they differ in symbol and direction. For n = 0 the
// composite and its shares are on BT.A, while the CFD sells VOD and the bet buys VOD.
inline std::unique_ptr<trade> composite(int n)
{
    auto c = std::make_unique<composite_trade>();
    c->set_symbol(n % 3 == 0 ? "BT.A" : "VOD");
    c->set_market("LSE");
    auto shares = position<stock_trade>(n);
    // position returns the base type; the downcast is valid because the object was made as a
    // stock_trade just above. The other legs follow the same pattern.
    static_cast<stock_trade&>(*shares).set_num_shares(1000 + n);
    static_cast<stock_trade&>(*shares).set_transaction_cost(10, 0.5, 0.5);
    c->add_leg(std::move(shares));
    auto contract = position<CFD>(n + 1);
    static_cast<CFD&>(*contract).set_num_shares(2000);
    static_cast<CFD&>(*contract).set_transaction_cost(10, 0.25, 5);
    c->add_leg(std::move(contract));
    auto bet = position<spread_bet>(n + 2);
    static_cast<spread_bet&>(*bet).set_stake(10);
    c->add_leg(std::move(bet));
    auto option = std::make_unique<option_trade>();
    // The option's underlying follows the composite's symbol, not that of the CFD or the bet.
    option->set_u_symbol(c->get_symbol());
    option->set_u_market("LSE");
    option->set_action(trade_action::buy);
    option->set_type(n % 2 == 0 ? option_type::call : option_type::put);
    option->set_strike(250);
    option->set_bid_price(12);
    option->set_offer_price(13);
    option->set_num_contracts(2);
    option->set_shares_per_contract(1000);
    option->set_transaction_cost(15, 0.5);
    c->add_leg(std::move(option));
    return c;
}

// A finished analyser's record with a fan of 100 slices by 200 bins.
inline std::unique_ptr<analyzer> finished(int n)
{
    std::ostringstream out;
    out.precision(12);
    const double left = 46000.5 + n;
    // The fan is 5 days wide, so each of its 100 slices is 0.05 day, which has to agree with the
    // interval and num_steps written below.
    histo2D fan(rectangle(300, 200, left, left + 5), 100, 200);
    for (int s = 0; s < 100; ++s)
        for (int b = 60; b < 140; ++b)
            fan.set_weight(s, b, (s * 7 + b * 3) % 11);
    // Each of the 10,000 runs counts once in each slice, as a run of the program counts them.
    for (int s = 0; s < 100; ++s) {
        double counted = 0;
        for (int b = 60; b < 140; ++b)
            counted += fan.cell_weight(s, b);
        // The pattern gives each cell 0 to 10, so 80 cells add up to at most 800 and the amount
        // put on bin 100 is always positive. If a slice counted 400, that bin would gain 9,600.
        fan.set_weight(s, 100, fan.cell_weight(s, 100) + 10000 - counted);
    }
    out << " <unique_id> ST" << left << " </unique_id>\n"
        << " <owner_name> bench </owner_name>\n"
        << " <type_name> STOCHASTIC </type_name>\n"
        << " <target_index> VOD.LSE </target_index>\n"
        << " <creation_time> " << left << " </creation_time>\n"
        << " <start_pt> " << left << " 250 </start_pt>\n"
        << " <interval> 0.05 </interval>\n"
        << " <num_steps> 100 </num_steps>\n"
        << " <num_bins> 200 </num_bins> \n"
        << " <num_runs> 10000 </num_runs> \n"
        << " <output_> \n";
    fan.write(out);
    out << " </output_> \n";
    auto a = std::make_unique<stochastic_analyzer>();
    // A record the analyser refuses gives a null pointer instead of a half-read analyser.
    if (!a->read_tagged_text(out.str()))
        return nullptr;
    return a;
}

inline std::unique_ptr<portfolio> make_portfolio(int composites, int analysers)
{
    auto p = std::make_unique<portfolio>();
    p->set_user_name("bench");
    p->set_unique_id("PFL_46000.5benchmarks");
    p->set_creation_time(46000.5);
    p->add_broker_account(std::make_unique<broker_account>());
    for (int i = 0; i < composites; ++i)
        p->add_trade(composite(i));
    for (int i = 0; i < analysers; ++i) {
        std::unique_ptr<analyzer> a = finished(i);
        p->add_analyzer(a);
    }
    return p;
}

} // namespace bench_portfolios

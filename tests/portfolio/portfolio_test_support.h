#pragma once
// What the portfolio suites share: trades, analysers and pictures of their own making.
#include <memory>
#include <string>
#include <vector>

#include "analysis/stochastic_analyzer.h"
#include "plotting/histo2d.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"

namespace portfolio_test {

// A composite on symbol.market whose legs alternate share trade and CFD, each buying 100
// at 99/101.
std::unique_ptr<composite_trade> make_composite(const std::string& symbol,
                                                const std::string& market, int legs);

// A CFD buying 100 of symbol.market at bid/offer.
std::unique_ptr<CFD> make_cfd(const std::string& symbol, const std::string& market, double bid,
                              double offer);
// A composite on symbol.market of one call bought on that share (strike 2500, premium 50/52,
// one contract of 100 shares), never valued: no price of the share has been given to it.
std::unique_ptr<composite_trade> make_unvalued_call(const std::string& symbol,
                                                    const std::string& market);

// The content of a finished analyser's <stochastic> record: a fan of 3 slices from left to
// right (one day from Monday 4 March 2024 noon unless told), prices 110 to 130 in 4 bins.
std::string stochastic_record(const std::string& id, const std::string& target,
                              double creation_time = 45355.5, double left = 45355.5,
                              double right = 45356.5);
std::unique_ptr<stochastic_analyzer> finished_analyzer(const std::string& id,
                                                       const std::string& target,
                                                       double creation_time = 45355.5,
                                                       double left = 45355.5,
                                                       double right = 45356.5);
// The same with a fan of the caller's making.
std::string stochastic_record(const std::string& id, const std::string& target,
                              double creation_time, const histo2D& fan);
std::unique_ptr<stochastic_analyzer> finished_analyzer(const std::string& id,
                                                       const std::string& target,
                                                       double creation_time, const histo2D& fan);

// The look-up of last prices by share key that knows one share: `price` for share_key, none
// (0) for any other.
share_price_lookup price_of_share(const std::string& share_key, double price);

// A small 24-bit picture at the path.
void write_picture(const std::string& path);

} // namespace portfolio_test

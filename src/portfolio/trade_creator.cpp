#include "portfolio/trade_creator.h"

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "analysis/analyzer.h"
#include "analysis/stochastic_analyzer.h"
#include "plotting/histo1d.h"
#include "plotting/histo2d.h"
#include "platform/number_text.h"
#include "portfolio/portfolio.h"
#include "portfolio/trade_entry.h"
#include "runtime/logs.h"
#include "text/string_helpers.h"

#include "trades/composite_trade.h"
#include "trades/leg_copy.h"
#include "trades/strategy_order_text.h"
#include "trades/trade_cell_text.h"
#include "trades/trade_leg.h"

const char* const trade_creator::no_legs_text =
    "The trade has no legs, so there is nothing to execute: under Trade Selection pick Stock, "
    "Option, CFD or Spread Bet, press Add and Create the leg, then Open and Execute.";

const char* const trade_creator::how_to_make_an_analyser =
    "Make one on the share's chart (Analysis > Probabilistic Prediction (Monte-Carlo) > Random "
    "Walk); once it has finished, Load and Select it here.";

const std::vector<std::string>& trade_creator::markets()
{
    static const std::vector<std::string> list{"LSE", "NYS", "NAS", "GER", "MIL",
                                               "MAD", "PAR", "FRA", "AEX"};
    return list;
}

const std::vector<trade_kind>& trade_creator::leg_kinds()
{
    static const std::vector<trade_kind> list{trade_kind::cfd, trade_kind::spread_bet,
                                              trade_kind::option, trade_kind::stock};
    return list;
}

trade_creator::trade_creator(portfolio* user_portfolio, std::string install_dir)
    : portfolio_(user_portfolio), install_dir_(std::move(install_dir)),
      composite_(std::make_unique<composite_trade>())
{
    if (portfolio_) {
        user_name_ = portfolio_->get_user_name();
        portfolio_id_ = portfolio_->get_unique_id();
    } else {
        log_error("Trade Creator : null user portfolio");
    }
    market_ = markets().front();
    density_colours_.colours = {{0, 0, 0}, {0, 0, 1}, {0, 1, 0}, {1, 0, 0}, {1, 1, 1}};
    density_colours_.min_value = 0;
    density_colours_.max_value = 1;
}

trade_creator::~trade_creator() = default;

namespace {

// A leg not yet filled in by its entry dialog names no share ("." or ".LSE").
bool names_a_share(const std::string& key)
{
    return !key.empty() && key.front() != '.';
}

} // namespace

// --- The predictor ----------------------------------------------------------------------------

void trade_creator::load(const std::string& symbol_text, const std::string& market)
{
    if (!portfolio_)
        return;
    try {
        symbol_ = std::string(trimmed_view(symbol_text, " \t"));
        if (symbol_.empty()) {
            // A key of a market alone ("No analyser of .LSE") would name no share at all.
            candidate_ids_.clear();
            key_.clear();
            note_ = "Type the share's symbol first: a symbol is needed to Load the analysers of "
                    "its share.";
            recompute();
            return;
        }
        std::transform(symbol_.begin(), symbol_.end(), symbol_.begin(),
                       [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
        if (!market.empty())
            market_ = market;
        key_ = symbol_ + "." + market_;
        if (mode_ == mode_new && composite_) {
            composite_->clear_legs();
            composite_->set_symbol(symbol_);
            composite_->set_market(market_);
            composite_->set_pfolio_user_name(user_name_);
            composite_->set_owner_pfolio_id(portfolio_id_);
        }
        note_.clear();
        list_candidates();
        if (candidate_ids_.empty())
            note_ = no_analyser_text() + ". " + how_to_make_an_analyser;
        buttons_.select = true;
    } catch (const std::exception&) {
        log_error("Trade Creator : could not load analysis");
    }
    recompute();
}

void trade_creator::list_candidates()
{
    candidate_ids_.clear();
    if (!portfolio_)
        return;
    for (const auto& item : portfolio_->get_analyzers())
        if (item && item->get_target_key() == key_)
            candidate_ids_.push_back(item->get_unique_id());
}

const analyzer* trade_creator::find_analyzer(const std::string& id) const
{
    if (!portfolio_)
        return nullptr;
    for (const auto& item : portfolio_->get_analyzers())
        if (item && item->get_unique_id() == id)
            return item.get();
    return nullptr;
}

bool trade_creator::refresh_candidates()
{
    const auto gone = std::remove_if(candidate_ids_.begin(), candidate_ids_.end(),
                                     [this](const std::string& id) { return !find_analyzer(id); });
    const bool changed = gone != candidate_ids_.end();
    candidate_ids_.erase(gone, candidate_ids_.end());
    return changed;
}

select_outcome trade_creator::select(int candidate, double t)
{
    if (candidate_ids_.empty()) {
        chart_ = trade_creator_chart::none;
        note_ = key_.empty() ? "Type the share's symbol, choose its market and press Load: the "
                               "analysers of that share are listed to Select from."
                             : no_analyser_text() + ". " + how_to_make_an_analyser;
        return select_outcome::no_candidates;
    }
    if (candidate < 0 || candidate >= static_cast<int>(candidate_ids_.size())) {
        note_ = "Choose one of the analysers listed under Analyzers, then press Select.";
        return select_outcome::no_choice;
    }
    const std::string id = candidate_ids_[static_cast<std::size_t>(candidate)];
    const analyzer* chosen = find_analyzer(id);
    if (!chosen) {
        refresh_candidates();
        return select_outcome::analyser_gone;
    }
    const histo2D* output = chosen->get_output();
    if (!output)
        return select_outcome::no_output;

    prediction_ = std::make_unique<histo2D>(*output);
    predictor_id_ = id;
    note_.clear();
    if (const auto occupied = prediction_->new_occupied_rectangle())
        prediction_frame_ = *occupied;
    const double former = closing_.slice_time;
    closing_ = map_closing_time(*prediction_, t);
    // Legs added before take the slice the figures now come from, as after a move of the
    // control, unless their expiry was typed.
    if (mode_ == mode_new)
        follow_closing_time(former);
    chart_ = trade_creator_chart::price_probability;
    chart_chosen_ = false;
    time_slice_text_ = "Time Slice : " + platform::FormatDateTime("dd mmm yyyy hh:nn:ss",
                                                                    closing_.slice_time);
    picture_.reset();
    try {
        const std::string path = stochastic_analyzer::calendar_picture_path(install_dir_, id);
        std::error_code ec;
        if (!path.empty() && std::filesystem::is_regular_file(path, ec)) {
            auto loaded = std::make_unique<platform::bitmap>();
            loaded->load_from_file(path);
            picture_ = std::move(loaded);
        } else {
            picture_ = prediction_->new_density_bitmap(density_colours_);
        }
    } catch (const std::exception&) {
        log_error("Trade Creator : could not load predictor bitmap");
    }
    recompute();
    return select_outcome::selected;
}

void trade_creator::clear_analyzer()
{
    prediction_.reset();
    note_.clear();
    // Without a prediction Execute cannot work; Open says why.
    if (mode_ == mode_new)
        buttons_.execute = false;
    recompute();
}

void trade_creator::move_closing_time(double t)
{
    if (!prediction_)
        return;
    const double former = closing_.slice_time;
    closing_ = map_closing_time(*prediction_, t);
    follow_closing_time(former);
    time_slice_text_ =
        "Expiry Time : " + platform::FormatDateTime("dd mmm yyyy hh:nn", closing_.slice_time);
    recompute();
}

void trade_creator::follow_closing_time(double former)
{
    if (!composite_)
        return;
    composite_->set_own_expiry(closing_.slice_time);
    // A leg still carrying the closing time it was given (or none) moves with it; an expiry
    // the user typed for a leg is the leg's own and stays, whatever the composite's closing
    // time.
    for (const auto& leg : composite_->get_legs())
        if (leg && (leg->get_expiry() == 0 || leg->get_expiry() == former))
            leg->set_expiry(closing_.slice_time);
}

const histo1D* trade_creator::closing_slice() const
{
    // The slice whose time the legs are given as expiry: an inspected trade is found on it
    // again by that time, and shows these figures.
    return prediction_ ? prediction_->slice(closing_.slice_index) : nullptr;
}

// --- The legs ---------------------------------------------------------------------------------

std::unique_ptr<trade> trade_creator::new_leg(trade_kind kind) const
{
    if (mode_ != mode_new || !composite_)
        return nullptr;
    auto leg = new_leg_of_kind(kind);
    if (leg) {
        leg->set_expiry(closing_.slice_time);
        leg->set_pfolio_user_name(user_name_);
        leg->set_owner_pfolio_id(portfolio_id_);
    }
    return leg;
}

bool trade_creator::add_leg(std::unique_ptr<trade> leg)
{
    if (mode_ != mode_new || !composite_ || !leg)
        return false;
    // The prediction is of the loaded share's price alone: a leg on another share would be
    // valued as if that share traded at this one's predicted prices.
    const std::string own = composite_->get_symbol_key();
    if (!composite_->get_symbol().empty() && names_a_share(leg->get_symbol_key()) &&
        leg->get_symbol_key() != own) {
        // The reason leads: the status line is one line, and cuts what stands further on.
        const std::string other = leg->get_symbol_key();
        note_ = "The prediction of " + own + " does not price " + other + ": the " +
                leg->get_type_name() + " on " + other +
                " is not added. The Trade Creator values every leg at the predicted price of " +
                own + ", so add legs on " + own + " here; for " + other +
                ", type its symbol, choose its market and Load an analyser of it.";
        return false;
    }
    note_.clear();
    leg->set_profit_target_percent(5);
    leg->set_stop_loss_percent(3);
    composite_->add_leg(std::move(leg));
    recompute();
    return true;
}

void trade_creator::delete_leg(int index)
{
    if (mode_ != mode_new || !composite_)
        return;
    if (index < 0 || index >= composite_->get_num_trades())
        return;
    composite_->remove_leg(static_cast<std::size_t>(index));
    recompute();
}

void trade_creator::clear_legs()
{
    if (mode_ != mode_new || !composite_)
        return;
    composite_->remove_all_legs();
    recompute();
}

// --- Actions ----------------------------------------------------------------------------------

void trade_creator::open()
{
    // Execute is offered only when it can hand the trade over; otherwise the reason is shown.
    note_ = execute_refusal(platform::Now());
    buttons_.execute = note_.empty();
}

std::string trade_creator::other_share_text() const
{
    if (!composite_)
        return {};
    std::string named;
    for (const std::string& key : composite_->get_other_open_shares())
        if (names_a_share(key))
            named += (named.empty() ? "" : ", ") + key;
    if (named.empty())
        return {};
    const std::string own = composite_->get_symbol().empty() && composite_->get_market().empty()
                                ? composite_->get_legs().front()->get_symbol_key()
                                : composite_->get_symbol_key();
    // The reason leads, as in the refusal of such a leg: the status line cuts what stands
    // further on.
    return "The prediction of " + own + " does not price the trade's legs on " + named +
           ": no payoff and no Summary Output are worked out for it; the portfolio values each "
           "leg at its own share's price.";
}

std::string trade_creator::no_analyser_text() const
{
    return "No analyser of " + key_ + " is in this portfolio";
}

std::string trade_creator::print_refusal() const
{
    if (!prediction_picture())
        return "Nothing to print: load a predictor and press Select first.";
    if (!composite_ || composite_->get_num_trades() == 0)
        return "Nothing to print: the trade has no legs. Under Trade Selection pick Stock, "
               "Option, CFD or Spread Bet, press Add and Create the leg, then Print.";
    return {};
}

std::string trade_creator::execute_refusal(platform::TDateTime now) const
{
    if (mode_ != mode_new || !composite_)
        return {};
    if (!portfolio_)
        return "This Trade Creator has no portfolio to execute the trade into.";
    if (prediction_) {
        // The slices start where the analyser's data ends, which may lie days back.
        const double closing = composite_->get_expiry();
        if (!(closing < now)) {
            if (composite_->get_num_trades() == 0)
                return no_legs_text;
            const std::string other = other_share_text();
            return other.empty() ? other : "Not executed. " + other;
        }
        const auto when = [](double t) { return platform::FormatDateTime("dd mmm yyyy hh:nn", t); };
        std::string why = "The trade would close on " + when(closing) + ", before now (" +
                          when(now) + "): a trade cannot close before it is made. ";
        if (horizon_of(*prediction_).end < now)
            return why + "Every closing time this analyser offers has passed: make a new "
                         "analyser from the share's latest prices and Select it.";
        return why + "Move the Closing Time to a later slice.";
    }
    // The levels of an executed trade and the expiry of its legs come from the prediction.
    const std::string why = "A trade is executed against a price prediction, and none is "
                            "selected: ";
    if (key_.empty())
        return why + "type the share's symbol, choose its market, press Load and Select one "
                     "of the analysers listed.";
    if (candidate_ids_.empty())
        return no_analyser_text() + ", so there is no price prediction to execute the "
               "trade against. " + how_to_make_an_analyser;
    return why + "choose one of the analysers of " + key_ + " listed under Analyzers and press "
                 "Select.";
}

void trade_creator::paper_or_real()
{
    const bool was_paper = paper_;
    paper_ = !paper_;
    buttons_.text_to_close = false;
    buttons_.open = !was_paper;
    buttons_.text_to_open = !was_paper;
    buttons_.execute = was_paper;
}

namespace {

// Why the legs taken `copies` times over would not fit a trade (the counts the portfolio file
// keeps, the stakes the entry dialogs take); "" when they fit.
std::string copies_refusal(const composite_trade& composite, int copies)
{
    for (const auto& leg : composite.get_legs()) {
        const double total = leg->get_size() * copies;
        const std::string what = leg->get_type_name() + " on " + leg->get_symbol_key();
        const std::string head = "Number of Trades " + std::to_string(copies) + " makes ";
        if (leg->get_kind() == trade_kind::spread_bet) {
            if (total > max_trade_amount)
                return head + "a stake of " + platform::FloatToStr(total) + " per point of the " +
                       what + ", more than a stake can be (at most 1000000000): execute fewer.";
            continue;
        }
        if (total > max_trade_count) {
            const char* unit = leg->get_kind() == trade_kind::option ? " contracts" : " shares";
            return head + std::to_string(static_cast<long long>(total)) + unit + " of the " +
                   what + ", more than a trade can hold (at most " +
                   std::to_string(max_trade_count) + "): execute fewer.";
        }
    }
    return {};
}

} // namespace

execute_outcome trade_creator::execute(const std::string& copies_text, platform::TDateTime now)
{
    if (!portfolio_ || !composite_ || !prediction_) {
        note_ = execute_refusal(now);
        buttons_.execute = false;
        return execute_outcome::nothing;
    }
    if (mode_ == mode_inspect_open)
        return execute_outcome::nothing;
    if (mode_ != mode_new)
        return execute_outcome::close;
    if (std::string refused = execute_refusal(now); !refused.empty()) {
        note_ = std::move(refused);
        buttons_.execute = false;
        return execute_outcome::nothing;
    }
    // Before the trade is made up: a trade that could not be saved is not executed, and the
    // Trade Creator keeps it as it stands.
    if (std::string refused = portfolio_->refuse_change("Execute"); !refused.empty()) {
        note_ = std::move(refused);
        return execute_outcome::nothing;
    }

    int copies = 1;
    if (!platform::TryStrToInt(copies_text, copies)) {
        // A whole number too large for the count is refused rather than taken for one trade.
        const std::string_view digits = trimmed_view(copies_text, " \t");
        if (!digits.empty() && std::all_of(digits.begin(), digits.end(), [](unsigned char ch) {
                return std::isdigit(ch) != 0;
            })) {
            note_ = "Number of Trades " + std::string(digits) +
                    " is more than a trade can hold (at most " + std::to_string(max_trade_count) +
                    "): execute fewer.";
            return execute_outcome::nothing;
        }
        copies = 1;
    }
    if (copies > 1) {
        if (std::string refused = copies_refusal(*composite_, copies); !refused.empty()) {
            note_ = std::move(refused);
            return execute_outcome::nothing;
        }
        composite_ = std::make_unique<composite_trade>(*composite_, copies);
        recompute();
    }
    const double value = composite_->get_entry_value();
    double target = 0.05 * value;
    double stop = -0.03 * value;
    // The model's limits hold the levels only where it gives any at the closing time.
    if (profit_price_.valid) {
        if (target > summary_.max_profit)
            target = 0.7 * summary_.max_profit;
        if (stop < summary_.max_loss)
            stop = summary_.max_loss;
    }
    composite_->set_profit_target(target);
    composite_->set_stop_loss(stop);
    composite_->set_time_executed(now);
    std::unique_ptr<trade> made = std::move(composite_);
    if (!portfolio_->execute_trade(made)) {
        composite_.reset(static_cast<composite_trade*>(made.release()));
        recompute();
        return execute_outcome::nothing;
    }
    recompute();
    return execute_outcome::handed_over;
}

void trade_creator::show_composite(std::unique_ptr<composite_trade> composite, int mode)
{
    if (!composite)
        return;
    composite_ = std::move(composite);
    note_.clear();
    mode_ = mode == mode_new || mode == mode_inspect_open ? mode : mode_inspect_only;
    if (mode_ == mode_new) {
        follow_closing_time(closing_.slice_time);
        composite_->set_pfolio_user_name(user_name_);
        composite_->set_owner_pfolio_id(portfolio_id_);
        buttons_.text_to_open = true;
        buttons_.open = true;
        buttons_.text_to_close = false;
        buttons_.execute = false;
    } else {
        closing_.slice_time = composite_->get_expiry();
        // The composite knows its share's symbol and market; a key split at a dot would cut
        // a symbol such as "BT.A" in two.
        symbol_ = composite_->get_symbol();
        market_ = composite_->get_market();
        if (symbol_.empty() && market_.empty()) {
            const std::string key = composite_->get_symbol_key();
            const auto dot = key.rfind('.');
            symbol_ = dot == std::string::npos ? key : key.substr(0, dot);
            market_ = dot == std::string::npos ? std::string() : key.substr(dot + 1);
        }
        predict_for_inspection();
        buttons_.text_to_open = false;
        buttons_.open = false;
        buttons_.execute = false;
        if (mode_ == mode_inspect_open) {
            buttons_.text_to_close = true;
            buttons_.add = false;
            buttons_.trade_search = false;
            buttons_.print = false;
            buttons_.delete_trade = false;
            buttons_.clear_all = false;
        } else {
            buttons_.text_to_close = false;
        }
    }
    chart_ = trade_creator_chart::profit_price;
    recompute();
}

void trade_creator::predict_for_inspection()
{
    note_.clear();
    key_ = composite_->get_symbol_key();
    try {
        list_candidates();
    } catch (const std::exception&) {
        log_error("Trade Creator : could not load analysis");
    }
    if (!portfolio_)
        return;
    if (candidate_ids_.empty()) {
        note_ = no_analyser_text() + ", so there is no price prediction, no payoff and no "
                "Summary Output for this trade. " + how_to_make_an_analyser;
        return;
    }
    buttons_.select = true;
    // The expiry the trade list shows: the legs' own, else the composite's.
    double expiry = composite_->get_expiry();
    for (const auto& leg : composite_->get_legs())
        if (leg && leg->get_expiry() != 0) {
            expiry = leg->get_expiry();
            break;
        }
    const auto day = [](double when) { return platform::FormatDateTime("dd mmm yyyy", when); };
    for (int i = static_cast<int>(candidate_ids_.size()) - 1; i >= 0; --i) {
        const std::string id = candidate_ids_[static_cast<std::size_t>(i)];
        const analyzer* item = find_analyzer(id);
        const histo2D* output = item ? item->get_output() : nullptr;
        if (!output)
            continue;
        // The horizon Select offers closing times in, so that a trade made here is shown at
        // the expiry it was given.
        // The composite's own closing time first: its legs may carry expiries of their own.
        const double closing = composite_->get_expiry();
        std::optional<double> at_expiry =
            closing != 0 ? closing_fraction_at(*output, closing) : std::nullopt;
        const bool at_closing = at_expiry.has_value() && closing != expiry;
        if (!at_expiry && expiry != 0)
            at_expiry = closing_fraction_at(*output, expiry);
        const bool within = at_expiry.has_value();
        const prediction_horizon span = horizon_of(*output);
        if (select(i, at_expiry.value_or(0.5)) != select_outcome::selected)
            continue;
        const std::string horizon = "horizon (" + day(span.start) + " to " + day(span.end) + ")";
        if (at_closing)
            note_ = "Shown with the analyser " + id + " at the trade's closing time, " +
                    day(closing) + ".";
        else if (within)
            note_ = "Shown with the analyser " + id + " at the trade's expiry.";
        else if (expiry == 0)
            note_ = "Shown with the analyser " + id + ": the trade has no expiry, so its "
                    "payoff is shown half-way across the analyser's " + horizon + ".";
        else
            note_ = "Shown with the analyser " + id + ": the trade's expiry, " + day(expiry) +
                    ", is outside the analyser's " + horizon + ", so its payoff is shown "
                    "half-way across it.";
        return;
    }
    note_ = "No analyser of " + key_ + " in this portfolio has a result to predict with, so "
            "there is no payoff and no Summary Output for this trade.";
}

// --- Queries ----------------------------------------------------------------------------------

std::vector<trade_creator_candidate> trade_creator::candidates() const
{
    std::vector<trade_creator_candidate> list;
    for (std::size_t i = 0; i < candidate_ids_.size(); ++i) {
        const std::string& id = candidate_ids_[i];
        trade_creator_candidate item;
        item.detail = readable_analyzer_id(id);
        const analyzer* found = find_analyzer(id);
        // The place and the day and time it was made, with the year: an analyser kept from a
        // year before is told from one of this year. The tip says the rest.
        item.entry = std::to_string(i + 1) + ". " +
                     (found ? platform::FormatDateTime("dd mmm yyyy hh:nn:ss", found->get_creation_time())
                            : item.detail);
        if (const histo2D* output = found ? found->get_output() : nullptr) {
            const prediction_horizon span = horizon_of(*output);
            item.detail += " : predicts " +
                           platform::FormatDateTime("dd mmm yyyy hh:nn", span.start) + " to " +
                           platform::FormatDateTime("dd mmm yyyy hh:nn", span.end);
        }
        list.push_back(std::move(item));
    }
    return list;
}

std::vector<trade_creator_row> trade_creator::rows() const
{
    std::vector<trade_creator_row> list;
    if (!composite_)
        return list;
    for (const auto& leg : composite_->get_legs()) {
        if (!leg)
            continue;
        // Each leg with the expiry it carries, as the portfolio's grid shows it (the
        // composite's own can differ from theirs); a new leg without one with the closing
        // time, and no date at all before there is one.
        const double expiry = leg->get_expiry() != 0 || mode_ != mode_new ? leg->get_expiry()
                                                                          : closing_.slice_time;
        list.push_back({leg->get_type_name(), leg->get_action().text(), leg->get_symbol_key(),
                        platform::FloatToStr(leg->get_size()),
                        trade_strike_text(*leg),
                        trade_expiry_text(expiry),
                        leg->get_colour()});
    }
    return list;
}

std::string trade_creator::open_order_text(market_tables tables) const
{
    return composite_ ? strategy_order_text(*composite_, tables) : std::string();
}

std::string trade_creator::close_order_text() const
{
    return composite_ ? composite_->get_close_order_text() : std::string();
}

void trade_creator::recompute()
{
    summary_ = {};
    if (const std::string other = other_share_text(); !other.empty()) {
        // Priced at this share's prediction, a leg on another share would give figures that
        // look sound and are not: nothing is shown, and the note says why.
        profit_price_ = {};
        profit_probability_ = {};
        summary_.probabilities_known = false;
        summary_.extremes_known = false;
        // Without a prediction there are no figures anyway, and the note says why.
        if (prediction_)
            note_ = other;
        return;
    }
    const histo1D* slice = closing_slice();
    if (composite_) {
        profit_price_ = compute_profit_price(*composite_, slice);
        profit_probability_ = compute_profit_probability(*composite_, slice);
    } else {
        profit_price_ = {};
        profit_probability_ = {};
    }
    if (profit_price_.valid && !chart_chosen_ && chart_ == trade_creator_chart::price_probability)
        chart_ = trade_creator_chart::profit_price;
    if (profit_price_.valid) {
        summary_.max_profit = profit_price_.max_profit;
        summary_.max_loss = profit_price_.max_loss;
    }
    if (profit_probability_.status == profit_probability_status::drawn) {
        summary_.probabilities_known = profit_probability_.probabilities_known;
        summary_.prob_profit = profit_probability_.prob_profit;
        summary_.prob_loss = profit_probability_.prob_loss;
        summary_.avg_profit = profit_probability_.avg_profit;
    }
}

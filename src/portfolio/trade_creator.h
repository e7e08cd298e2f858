#pragma once
// The Trade Creator's work: the what-if workbench of one portfolio. The user names a share,
// loads one of the portfolio's finished analysers of that share as a price predictor, picks a
// closing time on the predictor's time axis and builds a composite trade leg by leg; the
// creator works out the payoff against the predicted prices at that time (the three charts
// and the Summary Output) and finally hands the composite to the portfolio.
//
// No widgets: the window (ui/portfolio/trade_creator_window.h) forwards its controls here and
// paints what the queries say. The payoff numbers are worked out whenever what they depend on
// changes (prediction, closing time, legs), not when a chart happens to be painted, so the
// Summary Output and the Execute limits never depend on which chart was looked at last.
//
// Modes: 0 a new trade; 1 an open trade of the portfolio inspected (legs fixed, Execute does
// nothing); 2 inspect only (Execute closes the window).
//
// Window thread only. The analysers stay the portfolio's: candidates are kept by identifier
// and looked up again when chosen, so one removed from the portfolio since Load is refused
// rather than read.
#include <memory>
#include <string>
#include <vector>

#include "plotting/colour_map.h"
#include "geometry/geometry.h"
#include "platform/bitmap.h"
#include "platform/colour.h"
#include "platform/datetime.h"
#include "market/market_tables.h"
#include "portfolio/trade_creator_payoff.h"
#include "trades/trade_kind.h"

class analyzer;
class composite_trade;
class histo1D;
class histo2D;
class portfolio;
class trade;

enum class trade_creator_chart { none = -1, price_probability = 1, profit_price = 2, profit_probability = 3 };

// What the window's buttons and menu entries may do.
struct trade_creator_buttons {
    bool text_to_open = true;
    bool text_to_close = false;
    bool open = true;
    bool execute = false;
    bool select = false;
    bool add = true;
    bool trade_search = false;  // the exhaustive search is not offered
    bool print = true;
    bool delete_trade = true;
    bool clear_all = true;
    friend bool operator==(const trade_creator_buttons&, const trade_creator_buttons&) = default;
};

// One row of the trade list.
struct trade_creator_row {
    std::string type;
    std::string action;
    std::string underlying;
    std::string stake;
    std::string strike;
    std::string expiry;  // the closing slice's date, "dd mmm yyyy"
    platform::TColor colour = platform::clWhite;  // the leg's
};

// One analyser listed under Analyzers: a short entry that tells it from the others, and the
// whole of what is known of it for a tip.
struct trade_creator_candidate {
    std::string entry;   // "2. 15 Dec 2026 14:02:33": its place in the list and when it was made
    std::string detail;  // its identifier written out and the span it predicts
};

enum class select_outcome {
    selected,
    no_candidates,     // the chart goes back to none
    no_choice,         // nothing chosen: nothing changes
    analyser_gone,     // the analyser left the portfolio since Load
    no_output,         // the analyser has no result to predict with
};

enum class execute_outcome {
    nothing,       // missing portfolio, composite or prediction, mode 1, or refused (the
                   // note says why: a trade the portfolio could not save is not executed)
    handed_over,   // the portfolio owns the composite; the window closes
    close,         // mode 2: the window closes, nothing handed over
};

class trade_creator {
public:
    static constexpr int mode_new = 0;
    static constexpr int mode_inspect_open = 1;
    static constexpr int mode_inspect_only = 2;
    // Where an analyser of a share comes from, said when none is there.
    static const char* const how_to_make_an_analyser;
    // Why a trade without legs is not executed, and what to add.
    static const char* const no_legs_text;

    // The markets offered, in the list's order; the first is chosen at the start.
    static const std::vector<std::string>& markets();
    // The leg kinds offered, in the list's order.
    static const std::vector<trade_kind>& leg_kinds();

    // A new empty composite in mode 0. A null portfolio is logged; the creator works on
    // without one (Load and Execute then do nothing).
    trade_creator(portfolio* user_portfolio, std::string install_dir);
    ~trade_creator();
    trade_creator(const trade_creator&) = delete;
    trade_creator& operator=(const trade_creator&) = delete;

    // ---- the predictor ----------------------------------------------------------------
    // Load: the symbol (upper-cased, without blanks around it) and market name the
    // underlying; in mode 0 the composite loses its legs and is re-targeted. Without a symbol
    // nothing is loaded, the candidates are cleared and note() asks for one. The candidates are the portfolio's analysers whose
    // target key is exactly symbol "." market, in the portfolio's order.
    void load(const std::string& symbol_text, const std::string& market);
    // The analysers of the portfolio changed (one removed): candidates no longer there leave
    // the list. True when the list changed.
    bool refresh_candidates();
    // Select: copies the chosen candidate's result as the predictor (index into the
    // candidates; -1 for none chosen) and sets the closing time from the fraction t; in mode 0
    // the composite and its legs take the closing slice's time as expiry. The picture is the
    // analyser's calendar-time picture file, else the density picture.
    select_outcome select(int candidate, double t);
    // Clear Analyzer: the prediction goes; the picture, candidates and chart kind stay.
    void clear_analyzer();
    // The closing-time control moved (t = position / (maximum + 1)); nothing without a
    // prediction. The composite takes the closing slice's time as its expiry.
    void move_closing_time(double t);

    // ---- the legs ---------------------------------------------------------------------
    // A new leg of that kind, carrying the closing slice's time as expiry and the portfolio's
    // user name and identifier; null for a composite or outside mode 0.
    std::unique_ptr<trade> new_leg(trade_kind kind) const;
    // A leg completed by its entry dialog: 5 % profit target, 3 % stop loss, appended; true
    // then. Ignored outside mode 0. A leg on another share than the loaded one is refused, and
    // note() says why: the prediction prices the loaded share alone.
    bool add_leg(std::unique_ptr<trade> leg);
    // Mode 0 only; an index outside the legs changes nothing.
    void delete_leg(int index);
    void clear_legs();

    // Why Print has nothing to print ("" when it has): no predictor loaded, or a trade without
    // legs.
    std::string print_refusal() const;

    // ---- actions ----------------------------------------------------------------------
    // "Open": offers Execute when it can hand the trade over now, else note() says why not.
    void open();
    // Why Execute cannot hand the trade to the portfolio at `now` (no prediction selected, no
    // portfolio, a closing time before `now`: a prediction's slices start where the data it
    // learnt from ends, and a trade never closes before it is made; or no legs, which would
    // book an open trade holding nothing); "" when it can, and
    // outside mode 0, where Execute hands nothing over.
    std::string execute_refusal(platform::TDateTime now) const;
    void paper_or_real();
    // Without a portfolio, composite or prediction, or with a closing time before `now`:
    // nothing, and in mode 0 note() says why.
    // Number of copies from the text (unreadable: 1; a whole number too large for a count:
    // nothing, and note() says why); above 1 the composite becomes its scaled
    // copy, unless the copies hold more shares or contracts than the file can keep or a stake
    // beyond what the entry dialogs take (nothing then, and note() says why). Profit target
    // 5 % of the entry value, held to 0.7 of the largest profit the model gives; stop loss 3 %
    // below, held to the model's largest loss.
    execute_outcome execute(const std::string& copies_text, platform::TDateTime now);
    // Puts a composite into the creator in a mode (0, 1, or anything else for 2). Null: nothing.
    // To inspect (modes 1 and 2), the portfolio's analysers of the trade's share are listed
    // as Load lists them, and the newest with a result is selected, with the closing time at
    // the trade's expiry when that lies in the analyser's horizon and half-way across it
    // otherwise; note() says which, or why the charts stay empty.
    void show_composite(std::unique_ptr<composite_trade> composite, int mode);
    void set_chart(trade_creator_chart kind) { chart_ = kind; }
    // The user's choice of chart, which stands until another analyser is selected. Until the
    // user chooses, the Payoff box shows the payoff (profit against price) as soon as the
    // trade has one, rather than the price distribution it starts on.
    void choose_chart(trade_creator_chart kind)
    {
        chart_ = kind;
        chart_chosen_ = true;
    }

    // ---- queries ----------------------------------------------------------------------
    portfolio* get_portfolio() const { return portfolio_; }
    void forget_portfolio() { portfolio_ = nullptr; }
    int mode() const { return mode_; }
    trade_creator_chart chart() const { return chart_; }
    const trade_creator_buttons& buttons() const { return buttons_; }
    const std::string& underlying_symbol() const { return symbol_; }
    const std::string& underlying_market() const { return market_; }
    const std::string& underlying_key() const { return key_; }
    const std::vector<std::string>& candidate_ids() const { return candidate_ids_; }
    // The candidates as the Analyzers list shows them, in the same order.
    std::vector<trade_creator_candidate> candidates() const;
    const std::string& predictor_id() const { return predictor_id_; }
    const histo2D* prediction() const { return prediction_.get(); }
    const platform::bitmap* prediction_picture() const { return picture_.get(); }
    const rectangle& prediction_frame() const { return prediction_frame_; }
    double closing_time() const { return closing_.closing_time; }
    double closing_slice_time() const { return closing_.slice_time; }
    std::int64_t closing_slice_index() const { return closing_.slice_index; }
    const composite_trade* composite() const { return composite_.get(); }
    bool paper() const { return paper_; }
    // The prediction's slice at the closing time, the one closing_slice_index() names; null
    // without one.
    const histo1D* closing_slice() const;
    const profit_price_result& profit_price() const { return profit_price_; }
    const profit_probability_result& profit_probability() const { return profit_probability_; }
    const trade_creator_summary& summary() const { return summary_; }
    std::vector<trade_creator_row> rows() const;
    // "Time Slice : dd mmm yyyy hh:nn:ss" after Select, "Expiry Time : dd mmm yyyy hh:nn"
    // after a move of the control; "" before.
    const std::string& time_slice_text() const { return time_slice_text_; }
    // What to tell the user: what the charts of an inspected trade show or why they are
    // empty, why Load listed nothing, why Select, Open or Execute could not act; "" when
    // there is nothing to say.
    const std::string& note() const { return note_; }
    // What to say to the broker, the strategy named from the tables' strategy table; ""
    // without a composite.
    std::string open_order_text(market_tables tables) const;
    std::string close_order_text() const;

    colour_map& density_colours() { return density_colours_; }

private:
    // The payoff numbers at the closing time, again.
    void recompute();
    // The composite takes the closing time; a leg takes it where its expiry is still
    // `former`, the closing time it was given, or none.
    void follow_closing_time(double former);
    const analyzer* find_analyzer(const std::string& id) const;
    // The analysers of underlying_key_ as candidates.
    void list_candidates();
    // Selects an analyser for the composite shown to inspect and sets note_.
    void predict_for_inspection();
    // "No analyser of <key> is in this portfolio".
    std::string no_analyser_text() const;
    // Why the payoff is not worked out for a composite with open legs on other shares than
    // its own (an inspected trade may hold them); "" when every open leg is on its share.
    std::string other_share_text() const;

    portfolio* portfolio_ = nullptr;
    std::string install_dir_;
    std::string user_name_;
    std::string portfolio_id_;
    std::string symbol_;
    std::string market_;
    std::string key_;
    std::vector<std::string> candidate_ids_;
    std::string predictor_id_;
    std::unique_ptr<histo2D> prediction_;
    std::unique_ptr<platform::bitmap> picture_;
    rectangle prediction_frame_;
    std::unique_ptr<composite_trade> composite_;
    int mode_ = mode_new;
    trade_creator_chart chart_ = trade_creator_chart::none;
    bool chart_chosen_ = false;
    closing_time_choice closing_;
    std::string time_slice_text_;
    std::string note_;
    trade_creator_buttons buttons_;
    bool paper_ = true;
    colour_map density_colours_;
    profit_price_result profit_price_;
    profit_probability_result profit_probability_;
    trade_creator_summary summary_;
};

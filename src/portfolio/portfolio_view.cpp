/*
 * Builds the rows, colours, selection and totals of the portfolio window as plain text and values,
 * and switches it from one user to another. A view is made in three steps: begin_view resets the
 * grid to one blank row, the view's own code fills rows from the current portfolio, and end_view
 * sets the menus and the mode. The footer totals are summed from the finished trade rows, so they
 * depend on the column order. Loading a user saves the old layout, changes the portfolio, values
 * its open trades and then shows them.
 */
#include "portfolio/portfolio_view.h"

#include <algorithm>
#include <filesystem>
#include <optional>

#include "analysis/analyzer.h"
#include "platform/data_path.h"
#include "platform/text_codec.h"
#include "platform/number_text.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_form_owner.h"
#include "text/price_text.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"
#include "trades/trade_cell_text.h"

using platform::rgb;

namespace {

// cell() returns a reference, so its empty answer needs a string that outlives the call.
const std::string empty_text;
const std::string profit_label = "Total Net Profit (for all CLOSED trades) :";
const std::string position_label = "Current Position (for all OPEN trades) :";
// Both a cell's text and a mark: sum_totals compares the Position cell with this same constant to
// find the positions it leaves out.
const std::string no_price_known = "no price known";

const std::vector<std::string> initial_headings = {
    "Date", "Trade", " Action", "Status", "Stock", "Bid", "Offer", "Number/Stake",
    "Profit Made", "Position", "Strike", "Expiry", "Unique Id", "Composite Id"};

// The order matters beyond the display: cell_style and sum_totals find Status at 3, Underlying at
// 4, Profit Made at 8 and Position at 9 by number. A column moved or inserted here must be moved
// there, in the widths below and in the cells show_trading_history fills.
const std::vector<std::string> trade_headings = {
    "Date", "Trade", " Action", "Status", "Underlying", "Bid/Offer(Open)", "Last Price",
    "Number/Stake", "Profit Made", "Position", "Strike", "Expiry", "Unique Id",
    "Composite Id"};
const std::vector<int> trade_widths = {70, 85, 50, 60, 70, 100, 80, 80, 100, 100, 60, 70, 170, 170};

const std::vector<std::string> analysis_headings = {"Identifier", "Target", "Type", "Created"};
const std::vector<std::string> account_headings = {
    "Broker Name", " Account ID", "Username", " Account Position", "Contact", "Trades Made",
    "Phone Number", "Email"};

constexpr platform::TColor account_fill = rgb(255, 253, 236);
constexpr platform::TColor account_positive = rgb(193, 249, 197);

std::string date_text(platform::TDateTime when)
{
    return platform::FormatDateTime("dd mmm yyyy", when);
}

// A cell that holds a number; nothing for an empty or other cell.
std::optional<double> number_in(const std::string& text)
{
    double value = 0;
    if (text.empty() || !platform::TryStrToFloat(text, value))
        return std::nullopt;
    return value;
}

// Colours a number by its sign: zero counts as positive, so "0.00" gets the positive fill, and a
// negative number is white on red. Text that is no number, such as "no price known", gets the
// `none` fill without bold.
portfolio_cell_style signed_style(const std::string& text, platform::TColor positive,
                                  platform::TColor none)
{
    const auto value = number_in(text);
    if (!value)
        return {none, platform::clBlack, false, false};
    if (*value >= 0)
        return {positive, platform::clBlack, true, false};
    return {platform::clRed, platform::clWhite, true, false};
}

} // namespace

portfolio_view::portfolio_view(portfolio_form_owner& owner, portfolio_trading_dialogs& dialogs,
                               job_owner& jobs, std::string install_dir, std::string temp_folder)
    : owner_(owner),
      dialogs_(dialogs),
      jobs_(jobs),
      install_dir_(std::move(install_dir)),
      temp_folder_(std::move(temp_folder)),
      headings_(initial_headings), widths_(initial_headings.size(), 90)
{
    // The grid starts with one blank row under the headings, so row_count() is 2 before anything
    // is shown.
    rows_.push_back({std::vector<std::string>(headings_.size()), {}});
}

// The job goes first, then the listener, both while the members they refer to still exist.
portfolio_view::~portfolio_view()
{
    if (mail_job_ != 0)
        jobs_.discard(mail_job_);
    follow(nullptr);
}

// The listener is removed before current_ changes, because its id has meaning only at the
// portfolio that gave it. Null stops following altogether. With no change_listener_ set, the
// portfolio still becomes current but nothing is registered.
void portfolio_view::follow(portfolio* entry)
{
    if (current_ != nullptr && listener_id_ != 0)
        current_->remove_change_listener(listener_id_);
    listener_id_ = 0;
    // Another user trades other shares: their price files are read afresh.
    if (entry != current_)
        prices_reloaded_ = false;
    current_ = entry;
    if (current_ != nullptr && change_listener_)
        listener_id_ = current_->add_change_listener(change_listener_);
}

void portfolio_view::forget_portfolio()
{
    follow(nullptr);
}

// Grid row 1 is rows_[0], as row 0 is the headings. A row with fewer cells than there are headings
// reads as empty past its end.
const std::string& portfolio_view::cell(int column, int row) const
{
    if (column < 0 || column >= column_count() || row < 0 || row >= row_count())
        return empty_text;
    if (row == 0)
        return headings_[static_cast<std::size_t>(column)];
    const auto& cells = rows_[static_cast<std::size_t>(row - 1)].cells;
    return static_cast<std::size_t>(column) < cells.size() ? cells[static_cast<std::size_t>(column)]
                                                           : empty_text;
}

// The match is exact and case-sensitive; an identifier with an unlisted code, or shorter than two
// letters, is white.
platform::TColor portfolio_view::analyzer_code_colour(const std::string& identifier)
{
    static const std::pair<const char*, platform::TColor> codes[] = {
        {"ST", rgb(234, 247, 255)}, {"WV", rgb(214, 227, 254)}, {"BP", rgb(206, 234, 255)},
        {"RN", rgb(199, 236, 254)}, {"SO", rgb(170, 253, 194)}, {"BC", rgb(223, 191, 255)},
        {"AR", rgb(191, 213, 255)},
    };
    const std::string code = identifier.substr(0, 2);
    for (const auto& [name, colour] : codes)
        if (code == name)
            return colour;
    return platform::clWhite;
}

// The order of the tests decides: headings first, then empty cells, then the selection, then the
// view's own colours. So an empty cell in the selected row stays white.
portfolio_cell_style portfolio_view::cell_style(int column, int row) const
{
    const std::string& text = cell(column, row);
    if (row == 0)
        return {platform::clBtnFace, platform::clWindowText, false, true};
    if (text.empty())
        return {platform::clWhite, platform::clBlack, false, false};
    if (row == selected_row_)
        return {platform::clNavy, platform::clWhite, true, false};
    switch (mode_) {
    case portfolio_view_mode::trading_history:
        if (column == 8 || column == 9)
            return signed_style(text, platform::clLime, platform::clWhite);
        if (column == 3) {
            const auto state = parse_trade_state(text);
            if (state == trade_state::open)
                return {platform::clRed, platform::clWhite, true, false};
            if (state == trade_state::closed)
                return {platform::clLime, platform::clBlack, true, false};
            return {platform::clWhite, platform::clBlack, false, false};
        }
        // The index is in range here: a row outside the grid reads as empty text and has already
        // returned above.
        return {rows_[static_cast<std::size_t>(row - 1)].fill, platform::clBlack, false, false};
    case portfolio_view_mode::brokerage_accounts:
        if (column == 3)
            return signed_style(text, account_positive, account_fill);
        return {account_fill, platform::clBlack, false, false};
    case portfolio_view_mode::predictive_analysis:
        // The whole row takes its colour from the identifier in column 0, whichever column is
        // asked for.
        return {analyzer_code_colour(cell(0, row)), platform::clBlack, false, false};
    case portfolio_view_mode::alarms:
        break;
    }
    return {platform::clWhite, platform::clBlack, false, false};
}

// ---- views --------------------------------------------------------------------------------

void portfolio_view::begin_view(portfolio_view_mode, const std::string& caption,
                                std::vector<std::string> headings, std::vector<int> widths)
{
    // The mode is left alone here; end_view sets it once the rows are in place. Headings, widths
    // and rows change together, so that cells line up with their columns.
    group_caption_ = caption;
    headings_ = std::move(headings);
    widths_ = std::move(widths);
    // One blank row as wide as the headings. It stays when the view finds nothing to show, and
    // sum_totals can index its cells like those of a trade row.
    rows_.assign(1, {std::vector<std::string>(headings_.size()), {}});
    selected_row_ = -1;
    selected_item_.clear();
}

void portfolio_view::end_view(portfolio_view_mode mode)
{
    // All items are switched off first, so nothing enabled by the last view stays on in this one.
    menu_ = {};
    switch (mode) {
    case portfolio_view_mode::trading_history:
        menu_.inspect_trade = menu_.estimate_position = menu_.close_trade =
            menu_.delete_trade = true;
        break;
    case portfolio_view_mode::predictive_analysis:
        menu_.show_report = menu_.export_analyzer = menu_.remove_analyzer = true;
        break;
    case portfolio_view_mode::brokerage_accounts:
        menu_.create_account = menu_.set_default_account = menu_.phone_broker = true;
        break;
    case portfolio_view_mode::alarms:
        break;
    }
    mode_ = mode;
}

// Shows one row for each leg of each composite trade, in the portfolio's order; a trade that is
// not a composite is passed over.
void portfolio_view::show_trading_history()
{
    begin_view(portfolio_view_mode::trading_history, "Trading History", trade_headings,
               trade_widths);
    // Without a portfolio the blank grid stays, and the mode, menus and totals keep their last
    // values because end_view and sum_totals are not reached. The other two views return early in
    // the same way.
    if (current_ == nullptr)
        return;
    std::vector<grid_row> rows;
    // A negative count would turn into a huge size when cast, hence the max with 0. The number is
    // only a starting size, since a trade with several legs gives several rows.
    rows.reserve(static_cast<std::size_t>(std::max(0, current_->count_trades())));
    for (const auto& item : current_->get_trades()) {
        const auto* composite = dynamic_cast<const composite_trade*>(item.get());
        if (composite == nullptr)
            continue;
        for (const auto& leg : composite->get_legs()) {
            // An open position never valued has no worth to show: 0.00 would read as one.
            const bool unpriced = leg->get_is_open() && !(leg->get_last_price() > 0);
            grid_row row;
            // All legs of a composite carry its identifier, so picking any of its rows picks the
            // whole trade.
            row.item = composite->get_id();
            row.cells = {date_text(leg->get_creation_time()),
                         leg->get_type_name(),
                         leg->get_action().text(),
                         std::string(trade_state_text(leg->get_status())),
                         leg->get_symbol_key(),
                         platform::FloatToStr(leg->get_bid_price()) + "/" +
                             platform::FloatToStr(leg->get_offer_price()),
                         unpriced ? std::string() : price_text(leg->get_last_price()),
                         platform::FloatToStr(leg->get_size()),
                         platform::FloatToStrF(leg->get_profit_made(), 2),
                         unpriced ? no_price_known
                                  : platform::FloatToStrF(leg->get_current_profit(), 2),
                         trade_strike_text(*leg),
                         trade_expiry_text(leg->get_expiry()),
                         readable_trade_id(leg->get_id()),
                         readable_trade_id(composite->get_id())};
            row.fill = leg->get_colour();
            rows.push_back(std::move(row));
        }
    }
    // The rows are replaced only when there are some, which keeps the blank row for a portfolio
    // without trades.
    if (!rows.empty())
        rows_ = std::move(rows);
    // Must follow the change of rows_, since it reads the cells and not the trades.
    sum_totals();
    // The footer never lags the rows it sums.
    update_status_totals();
    end_view(portfolio_view_mode::trading_history);
}

// The totals add up the text shown, so they agree with the column to the last digit: two positions
// of 1.004 each show as 1.00 and total 2.00, not 2.01. A cell that holds no number adds nothing,
// which also covers the blank row.
void portfolio_view::sum_totals()
{
    position_total_ = 0;
    profit_made_total_ = 0;
    unpriced_positions_.clear();
    for (const grid_row& row : rows_) {
        // A share without a price is noted once however many of its legs are open, in row order;
        // update_status_totals names them from this list.
        if (const auto v = number_in(row.cells[9]))
            position_total_ += *v;
        else if (row.cells[9] == no_price_known &&
                 std::find(unpriced_positions_.begin(), unpriced_positions_.end(),
                           row.cells[4]) == unpriced_positions_.end())
            unpriced_positions_.push_back(row.cells[4]);
        if (const auto v = number_in(row.cells[8]))
            profit_made_total_ += *v;
    }
}

// The first cell holds a readable form of the identifier, while the row's item keeps the
// identifier itself for the commands to look up.
void portfolio_view::show_analysis()
{
    begin_view(portfolio_view_mode::predictive_analysis, "Predictive Analysis",
               analysis_headings, std::vector<int>(4, 249));
    if (current_ == nullptr)
        return;
    std::vector<grid_row> rows;
    for (const auto& item : current_->get_analyzers())
        rows.push_back({{readable_analyzer_id(item->get_unique_id()), item->get_target(),
                         item->get_type_name(),
                         platform::FormatDateTime("dd mmm yyyy hh:nn:ss",
                                                  item->get_creation_time())},
                        item->get_unique_id()});
    if (!rows.empty())
        rows_ = std::move(rows);
    end_view(portfolio_view_mode::predictive_analysis);
}

void portfolio_view::show_broker_accounts()
{
    begin_view(portfolio_view_mode::brokerage_accounts, "Brokerage Accounts", account_headings,
               std::vector<int>(8, 124));
    if (current_ == nullptr)
        return;
    std::vector<grid_row> rows;
    // An account row is known by its place in the portfolio's list at the time of building,
    // counted from 0: the first row's item is "0".
    int place = 0;
    for (const auto& account : current_->get_broker_accounts())
        rows.push_back({{account->get_broker_name(), account->get_name_of_account_type(),
                         account->get_owner_pfolio_name(),
                         platform::FloatToStr(account->get_account_balance()),
                         account->get_point_of_contact(),
                         platform::IntToStr(account->get_num_trades_made()),
                         account->get_telephone_num(), account->get_email_address()},
                        platform::IntToStr(place++)});
    if (!rows.empty())
        rows_ = std::move(rows);
    end_view(portfolio_view_mode::brokerage_accounts);
}

void portfolio_view::build(portfolio_view_mode mode)
{
    switch (mode) {
    case portfolio_view_mode::trading_history:
        show_trading_history();
        break;
    case portfolio_view_mode::predictive_analysis:
        show_analysis();
        break;
    case portfolio_view_mode::brokerage_accounts:
        show_broker_accounts();
        break;
    // Nothing is built for this mode, so the grid stays as it is. It is also the mode before the
    // first view is shown.
    case portfolio_view_mode::alarms:
        break;
    }
}

// The selection is copied before the rebuild, because begin_view clears it, and put back only when
// asked for and the item is found again.
void portfolio_view::refresh_view(bool keep_selection)
{
    const int row = selected_row_;
    const std::string item = selected_item_;
    const portfolio_view_mode mode = mode_;
    build(mode_);
    clear_selection();
    if (!keep_selection || item.empty() || mode_ != mode)
        return;
    // The same row when it still shows the item, else the item's first row.
    if (row >= 1 && row < row_count() && rows_[static_cast<std::size_t>(row - 1)].item == item) {
        selected_row_ = row;
        selected_item_ = item;
        return;
    }
    // Suppose the item was at row 3 and a new trade now stands above it: row 3 shows another item,
    // the search finds it at index 3, and row 4 is selected. When the item is gone, nothing is
    // selected.
    for (std::size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].item == item && !rows_[i].cells[0].empty()) {
            selected_row_ = static_cast<int>(i) + 1;
            selected_item_ = item;
            return;
        }
}

void portfolio_view::clear_selection()
{
    selected_row_ = -1;
    selected_item_.clear();
}

// A click on a heading sorts the portfolio's list and rebuilds the grid from it; any other click
// picks a row or, outside the rows, drops the selection.
void portfolio_view::mouse_up(int column, int row)
{
    if (row == 0) {
        if (current_ != nullptr) {
            switch (mode_) {
            case portfolio_view_mode::trading_history:
                current_->sort_trades(column, sort_ascending_);
                break;
            case portfolio_view_mode::brokerage_accounts:
                current_->sort_broker_accounts(column, sort_ascending_);
                break;
            case portfolio_view_mode::predictive_analysis:
                current_->sort_analyzers(column, sort_ascending_);
                break;
            case portfolio_view_mode::alarms:
                break;
            }
            build(mode_);
        }
        // Turned round after the sort has used it, so the first click sorts ascending and the next
        // descending. One flag serves every column and view, and it turns even when no portfolio
        // is loaded.
        sort_ascending_ = !sort_ascending_;
        clear_selection();
        return;
    }
    clear_selection();
    if (row < 1 || row >= row_count())
        return;
    const grid_row& picked = rows_[static_cast<std::size_t>(row - 1)];
    // The blank row of an empty view has no item and cannot be picked.
    if (picked.cells.empty() || picked.cells[0].empty() || picked.item.empty())
        return;
    selected_row_ = row;
    selected_item_ = picked.item;
}

// The item is compared again, so a selection that no longer matches its row counts as none. The
// pointer leads into rows_ and is good only until the grid is next rebuilt; a caller that changes
// the portfolio should copy what it needs first.
const portfolio_view::grid_row* portfolio_view::selected_in(portfolio_view_mode mode) const
{
    if (current_ == nullptr || mode_ != mode || selected_item_.empty() || selected_row_ < 1 ||
        selected_row_ >= row_count())
        return nullptr;
    const grid_row& row = rows_[static_cast<std::size_t>(selected_row_ - 1)];
    return row.item == selected_item_ ? &row : nullptr;
}

// ---- totals -------------------------------------------------------------------------------

void portfolio_view::update_status_totals()
{
    // Without a portfolio the last texts stay as they are.
    if (current_ == nullptr)
        return;
    profit_text_ = profit_label + " " + platform::FloatToStrF(profit_made_total_, 2);
    position_text_ = position_label + " " + platform::FloatToStrF(position_total_, 2);
    // With 120.5 in total and two shares left out, the text ends "120.50 without AAA.L, BBB.L (no
    // price)", so that the sum is not taken for the whole position.
    if (!unpriced_positions_.empty()) {
        std::string keys;
        for (const std::string& key : unpriced_positions_)
            keys += (keys.empty() ? "" : ", ") + key;
        position_text_ += " without " + keys + " (no price)";
    }
}

// ---- the user -----------------------------------------------------------------------------

std::string portfolio_view::user_layout_path(const std::string& install_dir,
                                             const std::string& user_name)
{
    // The user's name is program text; the file system names files in UTF-8.
    const std::string file = platform::cp1252_to_utf8(user_name) + ".layout";
    // A name that cannot stand as one part of a path gives "", which load_user takes as no layout
    // to save or load.
    if (!is_safe_path_part(file))
        return {};
    return build_data_path(install_dir, {"layouts", file});
}

// Names and notices are replaced together from one listing, so they describe the same state of the
// loading.
bool portfolio_view::refill_names()
{
    portfolio_list list = owner_.list_portfolios();
    names_ = std::move(list.names);
    load_notices_ = std::move(list.load_notices);
    loading_ = !list.loaded;
    return loading_;
}

// The loading's notices come first, then those of the current portfolio; the result is a new list,
// and load_notices_ is not changed.
std::vector<std::string> portfolio_view::notices() const
{
    std::vector<std::string> all = load_notices_;
    // Every damaged file is named from the start; the current one is named once.
    if (current_ != nullptr && current_->read_with_losses()) {
        std::string notice = current_->damage_notice();
        if (std::find(all.begin(), all.end(), notice) == all.end())
            all.push_back(std::move(notice));
    }
    // A file the program cannot replace is named as soon as its user is loaded, before a
    // change is tried.
    if (current_ != nullptr) {
        if (std::string notice = current_->read_only_notice(); !notice.empty())
            all.push_back(std::move(notice));
        if (std::string notice = current_->outside_edit_notice(); !notice.empty())
            all.push_back(std::move(notice));
    }
    return all;
}

// The order matters: the layout is saved under the user being left while that portfolio is still
// current, and the new one is applied only after the change. A name the owner does not know still
// changes the caption and saves the layout, but current_ stays.
void portfolio_view::load_user(const std::string& user_name)
{
    if (user_name.empty())
        return;
    // The layout files are written and read outside the map's lock: only the look-up and the
    // change of the current portfolio (make_current) take it.
    const std::string& install = install_dir_;
    if (current_ != nullptr) {
        const std::string leaving = user_layout_path(install, current_->get_user_name());
        if (!leaving.empty()) {
            std::error_code ec;
            // A folder that cannot be made raises nothing here; the save is tried all the same.
            std::filesystem::create_directories(std::filesystem::path(leaving).parent_path(), ec);
            owner_.save_layout(leaving);
        }
    }
    portfolio* found = owner_.make_current(user_name);
    caption_ = user_name;
    if (found != nullptr) {
        const std::string coming = user_layout_path(install, user_name);
        std::error_code ec;
        if (!coming.empty() && std::filesystem::is_regular_file(coming, ec))
            owner_.load_layout(coming);
    }
    // Loading the user already shown skips this, so the listener stays registered and
    // prices_reloaded_ keeps its value.
    if (found != nullptr && found != current_)
        follow(found);
    if (found != nullptr) {
        // Its file is looked at afresh: its user may have changed it (read again, and said),
        // protected it or freed it since it was read or last written.
        found->follow_outside_edit();
        found->replace_refusal_now();
        // Comes after the look at the file, so that trades read again from it are the ones valued,
        // and before the grid is built, so that the rows show the new worth. By now current_ is
        // the portfolio found.
        value_open_trades();
    }
    show_trading_history();
    update_status_totals();
}

// Needs a current portfolio: current_ is used without a test, so callers must make sure of it.
void portfolio_view::value_open_trades()
{
    // A portfolio read from its file knows its trades' last prices and what they were worth
    // then; the archive's latest price values them until capture brings a newer one. The
    // start reads only the last days' ticks: a share with none has its price files read
    // again (its end-of-day file), and one with no price at all keeps the worth its last
    // price gives.
    bool unknown = false;
    for (const auto& item : current_->get_trades())
        if (const auto* composite = dynamic_cast<const composite_trade*>(item.get()))
            for (const auto& leg : composite->get_legs())
                if (leg->get_is_open() && !(owner_.get_last_price(leg->get_symbol_key()) > 0))
                    unknown = true;
    // One open leg without a price is enough to have the files read. This comes before the
    // revaluing, which asks the owner for each price again and so sees what the reading brought.
    if (unknown)
        reload_traded_prices();
    current_->revalue_open_trades(
        [this](const std::string& key) { return owner_.get_last_price(key); });
}

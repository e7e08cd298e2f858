#pragma once
// The portfolio window's core: the current portfolio, the grid it shows (trading history,
// analysers or broker accounts), the selection, the totals, the colours of the cells and the
// commands of the window's buttons and menus. No widgets: the window draws what this says.
//
// A row is known by the item it shows (a trade row by its composite's identifier, an analyser
// row by the analyser's identifier, an account row by its place), so a command acts on the
// item the user picked, never on whatever a refresh has since put at that row. Rebuilding
// the grid for a command, a sort or another user forgets the selection; the periodic refresh
// keeps it only while the same item is still there.
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/colour.h"
#include "platform/datetime.h"
#include "runtime/job_owner.h"

class portfolio;
class portfolio_form_owner;
class portfolio_trading_dialogs;
enum class portfolio_change;

enum class portfolio_view_mode { alarms = 0, trading_history = 1, brokerage_accounts = 2,
                                 predictive_analysis = 3 };

struct portfolio_cell_style {
    platform::TColor fill = 0xFFFFFF;
    platform::TColor font = 0x000000;
    bool bold = false;
    bool raised_frame = false;  // the heading row
};

// Which pop-up items a view enables.
struct portfolio_menu_states {
    bool inspect_trade = false;
    bool estimate_position = false;
    bool close_trade = false;
    bool delete_trade = false;
    bool show_report = false;
    bool export_analyzer = false;
    bool remove_analyzer = false;
    bool delete_alarm = false;
    bool create_account = false;
    bool set_default_account = false;
    bool phone_broker = false;
};

struct analyzer_import_result {
    bool refused = false;  // no portfolio to take them, or one whose file cannot be rewritten
    int added = 0;
    int unreadable = 0;
    // Records of analysers the portfolio holds already (the same identifier): not added twice.
    int already_held = 0;
    // Whole records not imported because a write failed (the portfolio's file, or a picture
    // copied into its folder), and why the first of them was not; the records after a
    // failed write are not tried.
    int not_filed = 0;
    std::string not_filed_reason;
};

class portfolio_view {
public:
    // owner: the rest of the program; dialogs: the window's trading dialogs; jobs: the
    // program's job owner, which sends the test e-mail. install_dir holds the users' layout
    // files, temp_folder (ending with "/") the reports and the alert pictures.
    portfolio_view(portfolio_form_owner& owner, portfolio_trading_dialogs& dialogs,
                   job_owner& jobs, std::string install_dir, std::string temp_folder);
    // Stops listening to the current portfolio; a test e-mail still being sent is waited for
    // and nothing of it is heard afterwards.
    ~portfolio_view();
    portfolio_view(const portfolio_view&) = delete;
    portfolio_view& operator=(const portfolio_view&) = delete;

    // Told each change of the current portfolio (portfolio.h), on the thread that made it;
    // the window posts it to its own thread and rebuilds the view there. Set it before a
    // user is loaded.
    void set_change_listener(std::function<void(portfolio_change)> listener)
    {
        change_listener_ = std::move(listener);
    }

    // ---- the grid -------------------------------------------------------------------------
    portfolio_view_mode view_mode() const { return mode_; }
    const std::string& group_caption() const { return group_caption_; }
    const std::string& caption() const { return caption_; }
    int column_count() const { return static_cast<int>(headings_.size()); }
    // The heading row included.
    int row_count() const { return static_cast<int>(rows_.size()) + 1; }
    // Row 0 is the headings; "" outside the grid.
    const std::string& cell(int column, int row) const;
    // The width of each column in pixels.
    const std::vector<int>& column_widths() const { return widths_; }
    // The grid row shown as selected; -1 for none.
    int selected_row() const { return selected_row_; }
    // The item the commands act on; "" for none.
    const std::string& selected_item() const { return selected_item_; }
    bool sort_ascending() const { return sort_ascending_; }
    const portfolio_menu_states& menu_states() const { return menu_; }
    portfolio_cell_style cell_style(int column, int row) const;

    // ---- the status bar -------------------------------------------------------------------
    double profit_made_total() const { return profit_made_total_; }
    double position_total() const { return position_total_; }
    // The two panel texts; they show the totals once update_status_totals() has run with a
    // portfolio current. An open position whose share has no known price reads "no price
    // known" in its Position cell, and the position total names its share as left out.
    const std::string& profit_text() const { return profit_text_; }
    const std::string& position_text() const { return position_text_; }
    void update_status_totals();

    // ---- the portfolio --------------------------------------------------------------------
    portfolio* current_portfolio() const { return current_; }
    // The user names of the list, as last filled.
    const std::vector<std::string>& portfolio_names() const { return names_; }
    // Refills the names, and the notices of files the loading passed over, under the owner's
    // map lock. True while the loading goes on (the caller asks again later).
    bool refill_names();
    // Whether the owner was still loading the portfolios (or had not begun: they load once
    // the shares' prices are in) at the last refill.
    bool loading() const { return loading_; }
    // What the user must know of damaged portfolio files, one text a file: those the loading
    // passed over, the current portfolio's when its file was read with losses (which
    // file, which lines, what was kept and where the file as it was lies), and the current
    // portfolio's when its file cannot be rewritten (read-only, immutable, a folder where no
    // file can be made). Empty when all is well.
    std::vector<std::string> notices() const;
    // Makes the user's portfolio current: the layout of the user left is saved to that
    // user's layout file, and the new user's layout applied when there is one; then the
    // trading history is shown. An empty name does nothing; a name the owner does not know
    // leaves the current portfolio as it was.
    void load_user(const std::string& user_name);
    // Shutdown: the window forgets the portfolio, which the owner destroys; its changes are
    // no longer followed.
    void forget_portfolio();

    // ---- the views ------------------------------------------------------------------------
    void show_trading_history();
    void show_analysis();
    void show_broker_accounts();
    // Rebuilds the view shown. The periodic refresh keeps the selection while its item is
    // still there; any other rebuild clears it.
    void refresh_view(bool keep_selection);

    // A mouse-up at a cell; row -1 is outside every cell. A heading sorts the view by that
    // column and turns the direction round for the next sort.
    void mouse_up(int column, int row);
    void clear_selection();

    // ---- commands -------------------------------------------------------------------------
    // Each command that acts on a picked row tells the user, when none of its view is picked
    // (or no portfolio is loaded), what to pick; this says it for `command` of the `mode`
    // view and answers true then, false when a row is picked.
    bool tell_nothing_picked(portfolio_view_mode mode, const std::string& command) const;
    void create_trade();
    void inspect_trade();
    // Revalues the selected trade, each leg at the best price held of its own share (the
    // price files are read again before the first estimate or close), and gives what the user
    // is told of it: the prices it valued at, the position, and whether it changed; "" when
    // nothing was selected or no price is known (said at once).
    std::string estimate_position();
    // A trade already closed is said so, without the dialog; at estimated prices each leg
    // closes at the best price held of its own share, as Estimate values it. At actual prices
    // each leg closes at the bid and offer entered for its own share: the dialog asks them for
    // each share of a trade with legs on several; a share left without them closes nothing,
    // and the user is told why.
    void close_trade();
    // Asks first; the whole composite of the row goes.
    void delete_trade();
    // A trade was added or executed: the current portfolio's open trades are valued at the
    // prices the program holds (a share without one has its price files read first), as the
    // loading of a user does, so a new trade shows its share's price from the start.
    void value_trades_added();
    void remove_analyzer();
    // Writes the selected analyser to the file; false (no file written) without one.
    bool export_analyzer(const std::string& path);
    // Where the save dialog of Export Analyzer starts: the folder of the last export while it
    // is there, else user_folder; the program's temporary folder is no place for the user's
    // files.
    std::string export_folder(const std::string& user_folder) const;
    // Every <stochastic> record of the file joins the current portfolio; a record that
    // cannot be read is logged and passed over. The user is told the counts: as imported only
    // what the portfolio's file now holds, and last, when a write failed, what was not
    // imported and why, the file being left as it was.
    analyzer_import_result import_analyzers(const std::string& path);
    // Where the file dialog of Import Analyzer starts: the folder the Task Processor names as
    // the place of an analyser that could not be filed, while it is there, else temp/.
    std::string import_folder() const;
    // The report file of the selected analyser; "" without a selection.
    std::string report_path() const;
    void create_account();
    void set_default_account();
    // The alert e-mail test: the chart of the index as a JPEG in temp/, mailed to the
    // portfolio's own address through its mail account as a job of the job owner, then
    // deleted. The job's id, whose end `ended` hears on the window thread before the job is
    // removed; 0 when nothing is sent (no portfolio, no chart, no mail account, the password
    // question cancelled, a test e-mail still being sent).
    int send_test_email(platform::TDateTime now, job_owner::finished_notice ended = {});
    // While the test e-mail's job has not ended.
    bool mail_sending() const;

    // The per-user layout file: "<install>/layouts/<user>.layout"; "" for a name that cannot
    // stand as a file name.
    static std::string user_layout_path(const std::string& install_dir,
                                        const std::string& user_name);

    // Row colours of the analysis view by the identifier's first two letters.
    static platform::TColor analyzer_code_colour(const std::string& identifier);

    // A share of a trade's open legs: its last price (0 when none is known), and the last
    // price its legs were valued at, which the grid shows.
    struct held_price {
        std::string key;
        double price = 0;
        double last_valued = 0;
        // The middle of the bid and offer typed for its first leg on the share (0 for an
        // option, whose quote is the option's own): what a share position shows until it is
        // first valued.
        double typed_mid = 0;
    };

private:
    struct grid_row {
        std::vector<std::string> cells;
        std::string item;  // composite id, analyser id or account place
        platform::TColor fill = platform::clWhite;  // a trade row: its leg's colour
    };

    void begin_view(portfolio_view_mode mode, const std::string& caption,
                    std::vector<std::string> headings, std::vector<int> widths);
    void end_view(portfolio_view_mode mode);
    void build(portfolio_view_mode mode);
    void sum_totals();
    // The selected row when the view is `mode` and a row is selected; null otherwise.
    const grid_row* selected_in(portfolio_view_mode mode) const;
    void reload_traded_prices();
    // The shares of the trade's open legs in leg order, each once, after the price files of
    // the portfolio's shares have been read again (once a share); Close and Estimate ask these alike,
    // so they agree on whether a price is known.
    std::vector<held_price> held_prices(const std::string& id);
    // Those without a price, for the user, with the price the grid shows for them.
    static std::string unpriced_shares(const std::vector<held_price>& prices);
    // The current portfolio's open trades at their shares' last known prices.
    void value_open_trades();
    // Makes `entry` current and follows its changes instead of the last one's.
    void follow(portfolio* entry);

    portfolio_form_owner& owner_;
    portfolio_trading_dialogs& dialogs_;
    job_owner& jobs_;
    int mail_job_ = 0;  // the test e-mail's job; 0 for none
    const std::string install_dir_;
    const std::string temp_folder_;
    std::string last_export_folder_;
    portfolio* current_ = nullptr;
    std::function<void(portfolio_change)> change_listener_;
    int listener_id_ = 0;  // at current_; 0 for none
    std::vector<std::string> names_;
    std::vector<std::string> load_notices_;
    bool loading_ = false;
    portfolio_view_mode mode_ = portfolio_view_mode::alarms;
    std::string caption_ = "Portfolio";
    std::string group_caption_ = "Info";
    std::vector<std::string> headings_;
    std::vector<int> widths_;
    std::vector<grid_row> rows_;
    int selected_row_ = -1;
    std::string selected_item_;
    bool sort_ascending_ = true;
    bool prices_reloaded_ = false;
    // The shares whose price files were read again for the portfolio reloaded_for_.
    std::vector<std::string> reloaded_shares_;
    const portfolio* reloaded_for_ = nullptr;
    portfolio_menu_states menu_;
    double position_total_ = 0;
    // The shares of the open positions the total leaves out: no price is known for them.
    std::vector<std::string> unpriced_positions_;
    double profit_made_total_ = 0;
    std::string profit_text_ = "Total Net Profit (for all CLOSED trades) :";
    std::string position_text_ = "Current Position (for all OPEN trades) :";
};

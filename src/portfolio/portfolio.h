#pragma once
// One user's portfolio: the user's name and contact details, the composite trades made, the
// finished analysers with the two chart icons of each, and the broker accounts.
//
// A portfolio lives in a ".pfl" file (portfolio_file.h). It keeps that file current itself:
// every change made through its operations is written at once, whole, through a temporary
// file renamed into place, so a crash or a full disk never costs more than the change in
// hand. A save after a change the user made that fails (a full disk) takes the change back:
// the portfolio is again as it stood before it, and the user is told. A save of revalued
// prices that fails is logged, told to the save-failure listener and tried again at the next
// change and when the portfolio is destroyed; the old file stays as it was meanwhile. A save
// that would write what the file holds already writes nothing.
//
// Window thread only. The loading at start reads each portfolio on its worker and hands it
// over whole to the portfolio map, under the map's lock, and never touches it again; from then
// on the portfolio window, the revaluation timer, the Task Processor's hand-over of finished
// analysers and the stock chart's overlays all reach it from the window thread, so a read and
// the change that follows it meet the same portfolio without a lock. The map's lock
// (app/portfolio_services.h) guards the map, not a portfolio.
//
// Every change to what the file keeps (trades added, executed, closed and deleted; accounts
// added; analysers added and removed; the lists' order) goes through one entry, change(): a
// portfolio whose file cannot be rewritten (damage its writer cannot keep in place, a file
// read with losses that could not be kept aside, or a file the program cannot replace: one
// made read-only, an immutable one, one in a folder where no file can be made, as the file
// stands at that moment) refuses it before anything changes, and the
// user is told which file and why, since the change would be lost at the next start. Valuing
// the open trades at market prices is no change of the user's: it is made in memory and
// saved where the file can be written at the time of the save.
//
// A file changed outside the program since the program read or last wrote it (its user
// mended a record or added a trade by hand) is never written over: the program knows a hash
// of the bytes it read or wrote (not the text), and the file's size, time and place as they
// stood when it read them (looked at before the read, so that a write during or after it is
// never taken for what was read), and before any write, and before any change is made, it
// looks. A file changed so is read again as it now stands, the user told so once; a change the
// user chose on what the window showed before is not made then, and is chosen again on what it
// shows now. Nor is a write made between that look and the replacement lost: the new file and
// the old change places in one step, and an old one that is not what the program last read or
// wrote is kept beside the file, the user told where and the log naming it
// (platform::replace_file_as_read). An old one that another program still holds open to write
// waits beside the file until nobody does, looked at again at every look: what is written into
// it meanwhile is kept aside and said the same way. A reading that comes out cut, of a file
// written moments before, is read again once the file is still (another program may be writing
// it in pieces); one still being written after a few seconds is not taken, and a reading cut
// while a writer held the file open is not saved over the file while that writer holds it.
// A file that is a symbolic link is written where it points. A file that cannot be read again
// (gone, no portfolio file, another user's name) is left as it stands and changes are refused,
// named at Load User, until it can be. What a pass the user did not start finds so (the
// revaluation's look and save) is posted to the user rather than shown in a box the pass would
// wait on (portfolio_notice).
//
// A portfolio announces the changes made through its operations to its change listeners
// (trades added, executed, closed and deleted; analysers added and removed; accounts added;
// the file read again), so that a window showing it follows at once rather than at its next
// periodic refresh.
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "geometry/geometry.h"
#include "market/region.h"
#include "platform/bitmap.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "portfolio/portfolio_header.h"
#include "trades/trade.h"

class analyzer;
class broker_account;
class trade;

// How the user hears what the portfolio finds in its file on its own (the file changed outside
// the program and read again, an edit kept aside at a save).
enum class portfolio_notice {
    box,     // a message box: a command the user chose goes on once it is read
    posted,  // posted for the window thread to show (platform::post_message), the pass going on
             // at once: for a pass the user did not start, such as the revaluation
};

// What a change listener is told.
enum class portfolio_change {
    trade_added,      // add_trade
    trade_executed,   // execute_trade: the Trade Creator's Execute
    trade_closed,     // a close operation closed at least one trade
    trade_deleted,    // remove_trade took a trade out
    analyzer_added,
    analyzer_removed,
    account_added,
    read_again,       // the file, changed outside the program, was read again
};

// A chart icon: where the picture stands in (date-time, price) coordinates, and the picture.
struct analyzer_icon {
    rectangle place;
    const platform::bitmap* picture = nullptr;
};

// What the portfolio needs from its surroundings: the installation folder (pictures under
// its portfolio/ folder) and the region of a share, from the share list, for placing icons.
struct portfolio_context {
    std::string install_dir;
    // The share list's region of a share; unknown when the share or its region is not known.
    std::function<market_region(const std::string& symbol, const std::string& market)>
        share_region;
};

class portfolio {
public:
    using trade_list = std::vector<std::unique_ptr<trade>>;
    using analyzer_list = std::vector<std::unique_ptr<analyzer>>;
    using account_list = std::vector<std::unique_ptr<broker_account>>;
    using save_failure_listener = std::function<void(const std::string& message)>;
    using change_listener = std::function<void(portfolio_change change)>;

    portfolio();
    explicit portfolio(portfolio_context context);
    // Saves once more when the last save failed; then destroys the contents.
    ~portfolio();
    portfolio(const portfolio&) = delete;
    portfolio& operator=(const portfolio&) = delete;

    // ---- the record -----------------------------------------------------------------------
    platform::TDateTime get_creation_time() const { return header.creation_time; }
    std::string get_user_name() const { return header.user_name; }
    std::string get_unique_id() const { return header.unique_id; }
    std::string get_file_path() const { return file_path; }
    std::string get_telephone_number() const { return header.telephone_number; }
    std::string get_email() const { return header.email; }
    std::string get_email_account_host() const { return header.email_account_host; }
    std::string get_email_account_userid() const { return header.email_account_userid; }
    int get_default_account_index() const { return default_account_index; }

    // For a portfolio being built (the reader, tests, the New Portfolio dialog); no save.
    void set_creation_time(platform::TDateTime v) { header.creation_time = v; }
    void set_user_name(const std::string& v) { header.user_name = v; }
    void set_unique_id(const std::string& v) { header.unique_id = v; }
    void set_telephone_number(const std::string& v) { header.telephone_number = v; }
    void set_email(const std::string& v) { header.email = v; }
    void set_email_account_host(const std::string& v) { header.email_account_host = v; }
    void set_email_account_userid(const std::string& v) { header.email_account_userid = v; }

    // ---- the file -------------------------------------------------------------------------
    // Reads the file and keeps its path, so that later changes are saved there. Raises
    // portfolio_file_error (portfolio_file.h) when the file cannot be read or is no portfolio
    // file; the portfolio keeps no path then and never writes. A file that read with losses
    // is copied to a backup beside it before it is first rewritten.
    void load_from_file(const std::string& path);
    // Writes the whole portfolio to its file now. True when there is no file to write, or
    // when it was written; false (logged, listener told) when the write failed.
    bool save();
    bool last_save_failed() const { return save_failed; }
    // Why the last save failed, in the system's words where the write failed; "" when it
    // did not.
    const std::string& last_save_failure() const { return last_save_reason; }
    void set_save_failure_listener(save_failure_listener listener) { on_save_failure = std::move(listener); }
    // True when the file read had parts that could not be read back (see portfolio_file.h).
    bool read_with_losses() const { return !read_losses.empty(); }
    const std::vector<std::string>& get_read_losses() const { return read_losses; }
    // What the read of the file kept, as it was then: later edits do not change it.
    struct read_counts {
        std::size_t trades = 0;
        std::size_t broker_accounts = 0;
        std::size_t analysers = 0;
    };
    const read_counts& get_read_kept() const { return read_kept; }
    std::string get_backup_path() const { return backup_path; }
    // False when the file read has damage its writer cannot keep in place (see
    // portfolio_file.h): it is then never rewritten, and save() fails.
    bool file_rewritable() const { return rewrite_refusals.empty(); }
    // Why the file cannot be replaced now (platform::replace_refusal), looked at afresh: the
    // user may take a write bit away or give it back while the program runs. "" when it can.
    // Every write the program makes goes through this check at the moment it is made (a
    // change, a revaluation's save, a filed analysis); the answer is also kept for
    // read_only_notice.
    std::string replace_refusal_now() const;
    // What the user is told of a file the program could not replace when it last looked
    // (Load User looks, and so does every change and save); "" when it could.
    std::string read_only_notice() const;
    // Why a change made now could not be saved, naming the file and the damage; "" when it
    // can be. Looks at the file afresh: one changed outside the program is read again first
    // (follow_outside_edit, the user told), so that a change made next is made on it.
    std::string unsaved_reason();
    // The check every change goes through, which a command may also make before it asks the
    // user anything: "" when a change can be saved; otherwise what the user is told (shown as
    // a message and logged here), `command` naming what is not done. A file changed outside
    // the program is read again, and the command refused: it was chosen on what the window
    // showed before.
    std::string refuse_change(const std::string& command);
    // Looks whether the file was changed outside the program since the program read or last
    // wrote it; one that was is read again as it now stands (announced as read_again), or,
    // when it cannot be, left as it stands with changes refused. What was found and done,
    // logged, and shown as a message when `tell`; "" when the file is as the program left it,
    // or when it still cannot be read again (said when first found). The look reads the file
    // only where its place, size and time cannot tell (for a moment after it was written), and
    // in one such state once the file system's clock has moved past its time.
    std::string follow_outside_edit(bool tell = true);
    // What the user is told of a file changed outside the program that could not be read
    // again; "" when there is none.
    std::string outside_edit_notice() const;
    // What a user is told of a file read with losses: which file, which lines, what the read
    // kept, and where the file as it was lies; "" when it read whole.
    std::string damage_notice() const;

    // ---- change listeners -----------------------------------------------------------------
    // A listener is called after each change has been saved. It must not call back into the
    // portfolio: a window posts to its own event queue and rebuilds from there. The number
    // returned removes it again.
    int add_change_listener(change_listener listener);
    void remove_change_listener(int id);

    // ---- the contents ---------------------------------------------------------------------
    const trade_list& get_trades() const { return trades; }
    const analyzer_list& get_analyzers() const { return analyzers; }
    const account_list& get_broker_accounts() const { return broker_accounts; }
    // Number of legs over all trades.
    int count_trades() const;

    // Each change below is saved at once, and each is refused when it could not be
    // (refuse_change): nothing changes then, and what was handed in stays the caller's.
    // Counted once on the default account (open and made), whatever its number of legs. A
    // trade without legs is refused (logged): nothing changes. True when it was taken.
    bool add_trade(std::unique_ptr<trade>& item);
    bool add_trade(std::unique_ptr<trade>&& item) { return add_trade(item); }
    // A trade the user has just executed (its execution time set): taken as add_trade takes
    // it (one without legs refused), and announced as executed.
    bool execute_trade(std::unique_ptr<trade>& item);
    bool execute_trade(std::unique_ptr<trade>&& item) { return execute_trade(item); }
    bool add_broker_account(std::unique_ptr<broker_account>& account);
    bool add_broker_account(std::unique_ptr<broker_account>&& account) { return add_broker_account(account); }
    // All or nothing: the analyser and its icons join together, or, when a picture exists but
    // cannot be read, the analyser stays the caller's (the pointer is left as it was), the
    // portfolio is unchanged and platform::bitmap_error reaches the caller. A null pointer is
    // ignored. On success the pointer is left null.
    void add_analyzer(std::unique_ptr<analyzer>& item);
    // The first trade or analyser with that identifier leaves the list and goes to the caller
    // (null when none matches, or the change is refused or could not be saved); a removed
    // analyser takes its calendar-time icon along.
    std::unique_ptr<trade> remove_trade(const std::string& id);
    std::unique_ptr<analyzer> remove_analyzer(const std::string& unique_id);
    // The last trade with that identifier; null when none. Read only: a trade changes
    // through the operations here.
    const trade* find_trade(const std::string& id) const;

    // The timer's pass: every position of an open trade gets the price of its own share key
    // (a trade made for one share may hold a leg on another), asked once per key; keys
    // without a price (0 or less) are passed over. Saved once. What the look before it and the
    // save find in the file is told as `told` says. The number of trades revalued.
    int revalue_open_trades(const std::function<double(const std::string& share_key)>& price_of,
                            portfolio_notice told = portfolio_notice::box);
    // The same for the open trades with that identifier.
    void revalue_trade(const std::string& id,
                       const std::function<double(const std::string& share_key)>& price_of);
    // The closings below close the open trades with that identifier, booking each on the
    // default account (one open trade fewer, the profit at the closing prices added to the
    // balance). A trade that is already closed is neither closed nor booked again. A closing
    // refused because it could not be saved closes nothing and answers true: the user has
    // been told why.
    // A bid and offer are prices of the trade's own share: false, and nothing closed, when an
    // open trade with that identifier holds an open leg on another share.
    bool close_trade_at_bid_offer(const std::string& id, double bid, double offer);
    // The shares of the open legs of the open trades with that identifier that are not the
    // trade's own, each once: those legs close only at their own shares' prices.
    std::vector<std::string> other_shares_of(const std::string& id) const;
    // Closes them with each position at the last price of its own share, booked as above;
    // false, and nothing closed, when a position's share has no price.
    bool close_trade_at_last_prices(const std::string& id,
                                    const std::function<double(const std::string& share_key)>& price_of);
    // Closes them with each position at the bid and offer typed for its own share, booked as
    // above; false, and nothing closed, when a position's share has no quote.
    bool close_trade_at_quotes(const std::string& id, const share_quote_lookup& quote_of);
    // The shares of the open legs of the open trades with that identifier, the trade's own
    // first, each once.
    std::vector<std::string> open_shares_of(const std::string& id) const;

    // Only an index of an existing account is taken.
    void set_default_account(int index);
    // The share keys of all trades and of their legs, sorted, each once.
    std::vector<std::string> get_traded_symbols() const;

    // By the portfolio grids' columns (trade_sort.h, broker_account_sort.h); analysers by key
    // 3, creation time. Ascending false reverses the sorted list; an unknown key changes
    // nothing. Ties keep their order. The order is kept in the file: a sort is a change.
    void sort_trades(int key, bool ascending);
    void sort_broker_accounts(int key, bool ascending);
    void sort_analyzers(int key, bool ascending);

    // ---- analyser icons -------------------------------------------------------------------
    // Over the analysers whose target key is symbol "." market, in list order.
    bool has_analyzer_icon(const std::string& symbol, const std::string& market) const;
    bool has_trading_time_icon(const std::string& symbol, const std::string& market) const;
    // The pictures stay the portfolio's; use them only while drawing.
    std::vector<analyzer_icon> get_analyzer_icons(const std::string& symbol, const std::string& market) const;
    std::vector<analyzer_icon> get_trading_time_icons(const std::string& symbol, const std::string& market) const;
    // The region whose open-market hours place an analyser's icons; never unknown.
    market_region icon_region(const std::string& target_key) const;

private:
    friend class portfolio_file;

    struct icon_entry {
        rectangle place;
        std::unique_ptr<platform::bitmap> picture;
    };
    using icon_map = std::map<std::string, icon_entry>;
    struct loaded_icons {
        std::unique_ptr<icon_entry> calendar;
        std::unique_ptr<icon_entry> trading;
    };

    // Reads both pictures of an analyser; raises on a picture that exists but is unreadable.
    loaded_icons load_icons(const analyzer& item) const;
    // Takes the analyser with its icons; an identifier already in a map keeps its entry.
    void adopt_analyzer(std::unique_ptr<analyzer> item, loaded_icons icons);
    bool default_account_valid() const;
    // Takes the trade and counts it on the default account; no save.
    void take_trade(std::unique_ptr<trade> item);
    // True (logged when not null) for a trade that cannot be booked: null or without legs.
    static bool refuse_empty_trade(const trade* item);
    void announce(portfolio_change change);
    // The one way a change reaches the contents: refused (false, `apply` not called) when it
    // could not be saved; otherwise `apply` makes it, answering whether anything changed, and
    // a change made is saved and, with a kind, announced. A save that fails takes the change
    // back (false): `give_back` first returns what the caller handed in, then the contents
    // are restored as they were before `apply`, and the user is told.
    template <class Apply, class GiveBack = void (*)()>
    bool change(const std::string& command, std::optional<portfolio_change> kind, Apply apply,
                GiveBack give_back = [] {});
    // The trades, accounts and analysers (their pictures read again) as the text, written
    // by portfolio_file from this portfolio, holds them.
    void restore_contents(const std::string& text);
    // Why a rewrite of the file would lose what it holds (damage, or no copy aside of a file
    // read with losses); "" when it would not. Known from the reading: no look at the disk.
    std::string damage_refusal() const;
    // Saves revalued prices where the file can be rewritten; nothing is said where it cannot.
    void save_revalued();
    enum class write_outcome {
        written,  // or held the text already
        changed,  // changed outside the program since it was read: left as it stands, unsaid
        failed,
    };
    // Writes the file when its text changed and the file can be replaced now. A file that
    // cannot be replaced is a failed save, told, when `refusal_told`; otherwise it is passed
    // over and the contents stay in memory. A file changed outside is for the caller to say.
    write_outcome write_file(bool refusal_told);
    // A failed save: logged, kept as the last failure and told to the save-failure listener.
    void fail_save(const std::string& message);
    // Says where what another program wrote just before a save replaced the file (or, with
    // `after_save`, into the file a save took out while that program held it open) is kept.
    void tell_kept_aside(const std::string& kept, bool still_open, bool after_save);
    // Looks again at the files saves took out while another program held them open to write:
    // what that program wrote into them since is kept aside and said.
    void look_at_taken_out();
    // Whether the file was read with losses while another program held it open to write
    // (perhaps cut by a writer stopped in the middle of its write), and it still does.
    bool cut_reading_being_written() const;
    // What the portfolio tells the user on its own, as the pass in hand tells it (`notices`).
    void tell_user(const std::string& text) const;
    // Closes every open trade of `id` with `close`, which returns the profit it closed at; the
    // default account books each one. Saves and announces when one closed.
    template <class Close>
    void close_matching(const std::string& id, Close close);
    bool has_icon(const icon_map& map, const std::string& key) const;
    std::vector<analyzer_icon> icons_of(const icon_map& map, const std::string& key) const;

    portfolio_context context;
    // The fields at the head of its file; the region stays empty, being a first file's only.
    portfolio_header header;
    std::string file_path;
    trade_list trades;
    analyzer_list analyzers;
    icon_map analyzer_icons;
    icon_map trading_time_icons;
    account_list broker_accounts;
    int default_account_index = -1;

    std::vector<std::string> read_losses;
    read_counts read_kept;
    // The records the reader refused, as their bytes stood in the file, by section, and what
    // the alarms section held: each save writes them back at the end of their section, so
    // that no save drops a record the user never deleted.
    struct records_as_read {
        std::vector<std::string> trades;
        std::vector<std::string> broker_accounts;
        std::vector<std::string> analysers;
        std::string alarms = "\n";
    };
    records_as_read kept_as_read;
    // The last copy kept aside beside the file at `path` when reading it keeps the same
    // records this reading kept; "" otherwise.
    std::string copy_aside_with_the_same_damage(const std::string& path) const;
    // The damage for which the file is never rewritten, each named by its line; none for a
    // file that can be.
    std::vector<std::string> rewrite_refusals;
    // The copy of a file that read with losses; made before its first rewrite.
    std::string backup_path;
    // Why the file could not be replaced when replace_refusal_now last looked; "" when it
    // could, or before the first look.
    mutable std::string replace_refusal;
    // Whether the file holds this text already, read from it (a save of the same text is no
    // write), noted as seen when it does. Read at a save rather than kept from the loading: most
    // portfolios are never saved in a run, and their texts would take the memory of every file
    // the start loads.
    bool file_holds(std::string_view text);
    // The file as the program last read or wrote it: enough to see that it changed, no copy
    // of it. Not known before a file is read.
    struct file_seen {
        bool known = false;
        platform::file_state state;  // as looked at before the bytes were read, or as written
        std::size_t hash = 0;        // of the bytes
        std::size_t size = 0;        // of the bytes
    };
    file_seen seen;
    // The reading came out cut while a process held the file open to write, and the program
    // has not written the file since.
    bool read_while_open = false;
    // The files saves took out that another program still held open to write; looked at again
    // at every look for an outside change.
    platform::taken_out_files taken_out;
    // Notes the file as `state` found it, holding `bytes`.
    void remember_file(const platform::file_state& state, std::string_view bytes);
    // Whether these are the bytes the program last read or wrote there.
    bool seen_bytes(std::string_view bytes) const;
    // Whether the file differs from what the program last read or wrote there: gone, or other
    // bytes (a file only touched, or written back as it was, is the same). Its state decides
    // where it can; the bytes are read only where it cannot.
    bool changed_outside();
    // Reads the changed file again and takes what it holds; what the user is told.
    std::string read_again();
    // Why a file changed outside could not be read again; "" when none was.
    std::string outside_refusal;
    // The last save's failure, worded for the user; "" when it did not fail.
    std::string last_save_reason;
    bool save_failed = false;
    // How the pass in hand tells the user what it finds: in a box, unless a pass the user did
    // not start posts it (revalue_open_trades).
    portfolio_notice notices = portfolio_notice::box;
    save_failure_listener on_save_failure;

    std::vector<std::pair<int, change_listener>> listeners;
    int next_listener_id = 1;
};

#include "portfolio/portfolio.h"

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <functional>
#include <set>
#include <unordered_map>
#include <utility>

#include <sys/stat.h>

#include "analysis/analyzer.h"
#include "platform/dialogs.h"
#include "platform/files.h"
#include "portfolio/portfolio_file.h"
#include "runtime/logs.h"
#include "text/file_text.h"
#include "trades/broker_account.h"
#include "trades/broker_account_sort.h"
#include "trades/composite_trade.h"
#include "trades/trade.h"
#include "trades/trade_sort.h"

namespace {

// Reorders owned elements as a sort of their pointers says.
template <class T, class Sort>
void reorder(std::vector<std::unique_ptr<T>>& list, Sort sort)
{
    std::vector<T*> order;
    order.reserve(list.size());
    for (const auto& p : list)
        order.push_back(p.get());
    sort(order);
    std::vector<std::unique_ptr<T>> sorted;
    sorted.reserve(list.size());
    std::unordered_map<T*, std::size_t> place;
    for (std::size_t i = 0; i < list.size(); ++i)
        place.emplace(list[i].get(), i);
    for (T* p : order)
        sorted.push_back(std::move(list[place.at(p)]));
    list = std::move(sorted);
}

// Takes the element the caller handed in back out of the list (its place is left empty); null
// when it is not there.
template <class T, class U>
std::unique_ptr<U> take_back(std::vector<std::unique_ptr<T>>& list, const U* handed)
{
    for (auto& entry : list)
        if (entry && entry.get() == handed)
            return std::unique_ptr<U>(static_cast<U*>(entry.release()));
    return nullptr;
}

} // namespace

portfolio::portfolio() = default;

portfolio::portfolio(portfolio_context c) : context(std::move(c)) {}

portfolio::~portfolio()
{
    if (save_failed)
        save();
    // Accounts, analysers, trades, then the pictures, as they were made.
    broker_accounts.clear();
    analyzers.clear();
    trades.clear();
    analyzer_icons.clear();
    trading_time_icons.clear();
}

void portfolio::load_from_file(const std::string& path)
{
    // The file's state is taken before its bytes are read, from the same descriptor: a write
    // after the read leaves a file that differs from what is kept here, never one taken as read.
    // A reading that comes out cut, of a file written moments before, is read again once the
    // file is still: another program may be writing it in pieces.
    std::string bytes;
    platform::file_state state;
    std::vector<std::string> losses;
    std::string refused;
    const auto whole = [&](std::string_view reading) {
        refused.clear();
        losses.clear();
        analyzer_icons.clear();
        trading_time_icons.clear();
        try {
            losses = portfolio_file::read(*this, reading);
        } catch (const portfolio_file_error& e) {
            refused = e.what();
            return false;
        }
        return losses.empty();
    };
    const platform::still_reading got = platform::read_file_when_still(path, bytes, state, whole);
    if (got == platform::still_reading::failed)
        throw portfolio_file_error("cannot read " + path);
    if (got == platform::still_reading::being_written)
        throw portfolio_file_error(path + " : another program is writing it at this moment");
    read_while_open = got == platform::still_reading::cut_while_open;
    if (!refused.empty())
        throw portfolio_file_error(path + " : " + refused);
    read_losses = losses;
    read_kept = {trades.size(), broker_accounts.size(), analyzers.size()};
    if (!read_losses.empty()) {
        for (const auto& loss : read_losses)
            log_error("Portfolio : " + path + " : " + loss);
        // The file as it was stays beside it; without that copy it is never rewritten. A file
        // that is just what a rewrite of what was read writes (a damaged file rewritten since
        // its damage was first read, as each start's revaluation does) loses nothing at its
        // next rewrite: when the last copy aside holds the same damaged records, that copy
        // stays the one, and none piles up at each start.
        std::string copy;
        if (portfolio_file::to_text(*this) == bytes)
            copy = copy_aside_with_the_same_damage(path);
        if (copy.empty())
            copy = platform::keep_copy_aside(path, bytes);
        if (!copy.empty()) {
            backup_path = copy;
            log_error("Portfolio : " + path + " read with losses, kept as " + copy);
        } else {
            log_error("Portfolio : " + path + " read with losses and cannot be kept aside; "
                      "it is not rewritten");
        }
    }
    file_path = path;
    remember_file(state, bytes);
    // Whether the file can be replaced is looked at when a write is due (replace_refusal_now),
    // not here: its user may protect it or free it at any time while the program runs.
}

namespace {

std::string counted(std::size_t n, const std::string& one, const std::string& many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

} // namespace

void portfolio::remember_file(const platform::file_state& state, std::string_view bytes)
{
    seen.known = true;
    seen.state = state;
    seen.hash = std::hash<std::string_view>{}(bytes);
    seen.size = bytes.size();
}

bool portfolio::seen_bytes(std::string_view bytes) const
{
    return seen.known && bytes.size() == seen.size &&
           std::hash<std::string_view>{}(bytes) == seen.hash;
}

bool portfolio::changed_outside()
{
    if (file_path.empty() || !seen.known)
        return false;
    look_at_taken_out();
    platform::file_state now;
    if (!platform::look_at_file(file_path, now))
        // Gone, or moved away; a folder that cannot be reached is a refusal to replace it.
        return errno == ENOENT || errno == ENOTDIR;
    if (now.same_as(seen.state) && !seen.state.racy())
        return false;
    if (now.size != seen.size)
        return true;
    // Its time or place moved, or it was written too shortly before the look for its time to
    // tell: the bytes say whether what it holds did. The state they were read in is kept, so
    // that once one is read after the file system's clock has moved past the file's time, the
    // looks after it go by the state alone.
    std::string held;
    if (!platform::read_file_and_state(file_path, held, now))
        return errno == ENOENT || errno == ENOTDIR;  // unreadable now: the replace refusal names it
    if (!seen_bytes(held))
        return true;
    seen.state = now;
    return false;
}

std::string portfolio::read_again()
{
    const std::string refused_before = outside_refusal;
    std::string why;
    auto fresh = std::make_unique<portfolio>(context);
    struct stat status {};
    if (::stat(file_path.c_str(), &status) != 0 && (errno == ENOENT || errno == ENOTDIR)) {
        why = "it is no longer there";
    } else {
        try {
            fresh->load_from_file(file_path);
        } catch (const portfolio_file_error& e) {
            why = e.what();
        }
        // The program knows a portfolio by its user's name while it runs.
        if (why.empty() && fresh->header.user_name != header.user_name)
            why = "it is now the portfolio of \"" + fresh->header.user_name + "\", not of \"" +
                  header.user_name + "\"";
    }
    if (!why.empty()) {
        outside_refusal = file_path + " was changed outside the program since it was read and "
                          "cannot be read again (" + why + ")";
        if (outside_refusal == refused_before)
            return {};
        const std::string text = outside_refusal + ": it is left as it stands, and changes to "
                                 "this portfolio are refused until it can be read.";
        log_error("Portfolio " + header.user_name + " : " + text);
        return text;
    }
    // What the file holds now, taken whole; the old contents go with `fresh`.
    header = fresh->header;
    trades.swap(fresh->trades);
    broker_accounts.swap(fresh->broker_accounts);
    analyzers.swap(fresh->analyzers);
    analyzer_icons.swap(fresh->analyzer_icons);
    trading_time_icons.swap(fresh->trading_time_icons);
    default_account_index = fresh->default_account_index;
    read_losses = fresh->read_losses;
    read_kept = fresh->read_kept;
    kept_as_read = fresh->kept_as_read;
    rewrite_refusals = fresh->rewrite_refusals;
    backup_path = fresh->backup_path;
    seen = fresh->seen;
    read_while_open = fresh->read_while_open;
    outside_refusal.clear();
    save_failed = false;
    last_save_reason.clear();
    std::string text = file_path + " was changed outside the program since it was read: it has "
                       "been read again as it now stands (" +
                       counted(read_kept.trades, "trade", "trades") + ", " +
                       counted(read_kept.broker_accounts, "broker account", "broker accounts") +
                       ", " + counted(read_kept.analysers, "analyser", "analysers") +
                       "), and nothing of it was written over.";
    if (read_with_losses())
        text += " Parts of it could not be read: " + damage_notice();
    log_error("Portfolio " + header.user_name + " : " + text);
    announce(portfolio_change::read_again);
    return text;
}

std::string portfolio::follow_outside_edit(bool tell)
{
    if (!changed_outside()) {
        if (!outside_refusal.empty()) {
            log_activity("Portfolio : " + file_path + " is again as the program last read it");
            outside_refusal.clear();
        }
        return {};
    }
    std::string text = read_again();
    if (tell && !text.empty())
        tell_user(text);
    return text;
}

std::string portfolio::outside_edit_notice() const
{
    if (outside_refusal.empty())
        return {};
    return "Changed outside: " + outside_refusal + ", so changes to this portfolio are refused "
           "until it can be read.";
}

std::string portfolio::replace_refusal_now() const
{
    std::string why = file_path.empty() ? std::string() : platform::replace_refusal(file_path);
    if (why != replace_refusal) {
        if (!why.empty())
            log_error("Portfolio : " + file_path + " cannot be rewritten: " + why +
                      "; changes to it are refused");
        else
            log_activity("Portfolio : " + file_path + " can be rewritten again");
    }
    replace_refusal = why;
    return why;
}

std::string portfolio::copy_aside_with_the_same_damage(const std::string& path) const
{
    const std::string copy = platform::newest_copy_aside(path);
    std::string bytes;
    if (copy.empty() || !load_file_bytes(copy, bytes))
        return {};
    portfolio as_kept{context};
    try {
        portfolio_file::read(as_kept, bytes);
    } catch (const portfolio_file_error&) {
        return {};
    }
    const records_as_read& there = as_kept.kept_as_read;
    const records_as_read& here = kept_as_read;
    const bool same = there.trades == here.trades && there.broker_accounts == here.broker_accounts &&
                      there.analysers == here.analysers && there.alarms == here.alarms;
    return same ? copy : std::string();
}

bool portfolio::file_holds(std::string_view text)
{
    std::string held;
    platform::file_state state;
    if (!platform::read_file_and_state(file_path, held, state) || held != text)
        return false;
    remember_file(state, held);
    return true;
}

bool portfolio::save()
{
    const write_outcome outcome = write_file(true);
    if (outcome == write_outcome::changed)
        fail_save("Portfolio " + header.user_name + " not saved: " + file_path +
                  " was changed outside the program since it was read; it is left as it stands");
    return outcome == write_outcome::written;
}

void portfolio::fail_save(const std::string& message)
{
    if (last_save_reason.empty())
        last_save_reason = message;
    save_failed = true;
    log_error(message);
    if (on_save_failure)
        on_save_failure(message);
}

void portfolio::tell_kept_aside(const std::string& kept, bool still_open, bool after_save)
{
    std::string text = "What another program wrote into " + file_path +
                       (after_save ? " after the program saved the portfolio (it held the file "
                                     "open from before the save)"
                                   : " at the moment the program saved the portfolio") +
                       " is kept as " + kept + ": it is not in the portfolio as it now stands.";
    if (still_open)
        text += " That program still holds the file open, and what it writes next goes there "
                "too: open " + file_path + " again in it to write into the portfolio.";
    log_error("Portfolio " + header.user_name + " : " + text);
    // Found by a look, which may stand in the middle of a command or a save, into which the
    // events a box turns must not run: posted, whatever pass looks.
    if (after_save)
        platform::post_message(text);
    else
        tell_user(text);
}

void portfolio::tell_user(const std::string& text) const
{
    if (notices == portfolio_notice::posted)
        platform::post_message(text);
    else
        platform::show_message(text);
}

void portfolio::look_at_taken_out()
{
    if (taken_out.empty())
        return;
    for (const platform::taken_out_files::kept& made : taken_out.look_again())
        tell_kept_aside(made.path, made.still_open, true);
}

portfolio::write_outcome portfolio::write_file(bool refusal_told)
{
    if (file_path.empty())
        return write_outcome::written;
    std::string message;
    last_save_reason.clear();
    std::string text;
    if (!file_rewritable()) {
        message = "Portfolio " + header.user_name + " not saved: " + file_path +
                  " holds damage that a rewrite cannot keep; it is left as it was";
    } else if (read_with_losses() && backup_path.empty()) {
        message = "Portfolio " + header.user_name + " not saved: " + file_path +
                  " read with losses and no copy of it could be kept";
    } else if (text = portfolio_file::to_text(*this); file_holds(text)) {
        save_failed = false;
        return write_outcome::written;
    } else if (changed_outside()) {
        // What its user wrote there since the program read it is never written over: the
        // change is refused (change()) or the file read again (follow_outside_edit).
        return write_outcome::changed;
    } else if (cut_reading_being_written()) {
        // The file read may have been cut by a writer that has not finished: what the program
        // made of it is not saved over what that writer is putting there.
        if (!refusal_told)
            return write_outcome::failed;
        last_save_reason = "another program is writing it at this moment";
        message = "Portfolio " + header.user_name + " not saved: " + file_path +
                  " was read with losses and another program is writing it at this moment";
    } else if (const std::string why = replace_refusal_now(); !why.empty()) {
        // Looked at now, as the write is due: its user may have protected it since it was
        // read or last written.
        if (!refusal_told)
            return write_outcome::failed;
        message = "Portfolio " + header.user_name + " not saved: " + file_path +
                  " cannot be rewritten: " + why;
    } else {
        // Another program may write the file between the look above and the replacement: the
        // replacement takes out only what the program last read or wrote there.
        const platform::guarded_replace done = platform::replace_file_as_read(
            file_path, text, [this](std::string_view bytes) { return seen_bytes(bytes); },
            taken_out);
        if (done.written) {
            remember_file(done.state, text);
            // The file is the program's own now: no cut reading stands in it any more.
            read_while_open = false;
            save_failed = false;
        }
        // Said once the file is known as written: a box turns the window thread's events,
        // which may look at the file meanwhile.
        if (!done.kept_aside.empty())
            tell_kept_aside(done.kept_aside, done.kept_aside_open, false);
        if (done.written)
            return write_outcome::written;
        if (done.changed)
            return write_outcome::changed;
        last_save_reason = platform::system_reason(done.error);
        message = "Portfolio " + header.user_name + " cannot be saved to " + file_path + ": " +
                  last_save_reason;
    }
    fail_save(message);
    return write_outcome::failed;
}

bool portfolio::cut_reading_being_written() const
{
    return read_with_losses() && read_while_open && platform::open_to_write(file_path);
}

std::string portfolio::damage_notice() const
{
    if (read_losses.empty())
        return {};
    std::string text = "Damaged: " + file_path + " : ";
    for (std::size_t i = 0; i < read_losses.size(); ++i)
        text += (i == 0 ? "" : "; ") + read_losses[i];
    // What the read kept, as it was then: a trade deleted or added since changes the
    // portfolio, not what the damaged file gave.
    text += ". Kept when read: " + counted(read_kept.trades, "trade", "trades") + ", " +
            counted(read_kept.broker_accounts, "broker account", "broker accounts") + ", " +
            counted(read_kept.analysers, "analyser", "analysers") + ". ";
    if (!file_rewritable())
        text += "The file is left as it was until it is mended, and changes are refused "
                "meanwhile. ";
    else if (!backup_path.empty())
        text += "The records that cannot be read stay in the file as they are until they are "
                "mended or deleted there. ";
    if (!backup_path.empty())
        text += "The file as it was is kept as " + backup_path + ".";
    else
        text += "The file as it was could not be kept aside, so this portfolio is not saved.";
    return text;
}

std::string portfolio::read_only_notice() const
{
    if (file_path.empty() || replace_refusal.empty())
        return {};
    return "Not rewritable: " + file_path + " cannot be rewritten (" + replace_refusal +
           "), so changes to this portfolio are refused until it can be.";
}

std::string portfolio::unsaved_reason()
{
    if (file_path.empty())
        return {};
    follow_outside_edit(true);
    if (!outside_refusal.empty())
        return outside_refusal;
    if (const std::string why = replace_refusal_now(); !why.empty())
        return file_path + " cannot be rewritten: " + why;
    return damage_refusal();
}

std::string portfolio::damage_refusal() const
{
    if (file_path.empty())
        return {};
    if (!file_rewritable()) {
        std::string damage;
        for (const std::string& why : rewrite_refusals)
            damage += (damage.empty() ? "" : "; ") + why;
        return file_path + " cannot be rewritten without losing what it holds (" + damage + ")";
    }
    if (read_with_losses() && backup_path.empty())
        return file_path + " was read with losses and the file as it was could not be kept "
                           "aside, so it is not rewritten";
    return {};
}

std::string portfolio::refuse_change(const std::string& command)
{
    std::string message;
    if (const std::string found = follow_outside_edit(false); !found.empty()) {
        // The command was chosen on what the window showed before the file was read again.
        message = command + " is not done: " + found;
        if (outside_refusal.empty())
            message += " Look at the portfolio as it now stands, and choose " + command +
                       " again.";
    } else if (const std::string why = unsaved_reason(); !why.empty()) {
        message = command + " is not done: " + why + ". The change could not be saved and "
                  "would be lost at the next start, so the portfolio is left as it was.";
    } else {
        return {};
    }
    log_error("Portfolio " + header.user_name + " : " + message);
    platform::show_message(message);
    return message;
}

template <class Apply, class GiveBack>
bool portfolio::change(const std::string& command, std::optional<portfolio_change> kind,
                       Apply apply, GiveBack give_back)
{
    if (!refuse_change(command).empty())
        return false;
    // What the contents were, should the write fail.
    const std::string before = file_path.empty() ? std::string() : portfolio_file::to_text(*this);
    if (!apply())
        return true;
    const write_outcome outcome = write_file(true);
    if (outcome == write_outcome::changed) {
        // Changed outside while the command was asked (its dialog open) or as it was saved:
        // the change was made on what the file no longer holds, so it is taken back and the
        // file read again.
        give_back();
        restore_contents(before);
        const std::string found = read_again();
        std::string message = command + " is not done: ";
        if (!found.empty())
            message += found + (outside_refusal.empty() ? " Look at the portfolio as it now "
                                                          "stands, and choose " + command +
                                                              " again."
                                                        : std::string());
        else
            message += outside_refusal + ", so the portfolio is left as it was.";
        log_error("Portfolio " + header.user_name + " : " + message);
        platform::show_message(message);
        if (kind && !outside_refusal.empty())
            announce(*kind);
        return false;
    }
    if (outcome == write_outcome::written) {
        if (kind)
            announce(*kind);
        return true;
    }
    // A write that fails now (a full disk) cannot be foreseen: a change kept only in memory
    // would be shown as made and lost at the end, so it is taken back.
    give_back();
    restore_contents(before);
    const std::string message = command + " is not done: writing " + file_path + " failed (" +
                                last_save_reason + "), so the portfolio is left as the file "
                                "holds it.";
    log_error("Portfolio " + header.user_name + " : " + message);
    platform::show_error(message);
    if (kind)
        announce(*kind);
    return false;
}

void portfolio::restore_contents(const std::string& text)
{
    portfolio before(context);
    try {
        portfolio_file::read(before, text);
    } catch (const portfolio_file_error& e) {
        log_error("Portfolio " + header.user_name + " : the contents could not be restored: " +
                  e.what());
        return;
    }
    trades.swap(before.trades);
    broker_accounts.swap(before.broker_accounts);
    analyzers.swap(before.analyzers);
    default_account_index = before.default_account_index;
    // The reading has read the analysers' pictures again.
    analyzer_icons.swap(before.analyzer_icons);
    trading_time_icons.swap(before.trading_time_icons);
}

void portfolio::save_revalued()
{
    // Revalued prices are no change of the user's: where the file cannot be rewritten they
    // stay in memory, and the next load values the trades again. A file its user protected
    // after it was read is left alone as well, and said only in the log: the file is looked
    // at when a write is due, as every save looks at it.
    if (!damage_refusal().empty())
        return;
    // A file its user changed since: read again (told once), not written over.
    if (!follow_outside_edit(true).empty() || !outside_refusal.empty())
        return;
    // Written by another program as it was saved: left as it stands, and read again.
    if (write_file(false) == write_outcome::changed)
        follow_outside_edit(true);
}

int portfolio::count_trades() const
{
    int n = 0;
    for (const auto& t : trades)
        n += t->get_num_trades();
    return n;
}

bool portfolio::default_account_valid() const
{
    return default_account_index >= 0 &&
           default_account_index < static_cast<int>(broker_accounts.size());
}

int portfolio::add_change_listener(change_listener listener)
{
    const int id = next_listener_id++;
    listeners.emplace_back(id, std::move(listener));
    return id;
}

void portfolio::remove_change_listener(int id)
{
    std::erase_if(listeners, [id](const auto& entry) { return entry.first == id; });
}

void portfolio::announce(portfolio_change change)
{
    // Told from a copy: a listener may remove itself while it is told.
    const auto told = listeners;
    for (const auto& [id, listener] : told) {
        try {
            if (listener)
                listener(change);
        } catch (const std::exception& e) {
            log_error(std::string("Portfolio : a change listener failed : ") + e.what());
        }
    }
}

void portfolio::take_trade(std::unique_ptr<trade> item)
{
    trades.push_back(std::move(item));
    if (default_account_valid()) {
        broker_account& account = *broker_accounts[default_account_index];
        account.set_num_open_trades(account.get_num_open_trades() + 1);
        account.set_num_trades_made(account.get_num_trades_made() + 1);
    }
}

bool portfolio::refuse_empty_trade(const trade* item)
{
    if (!item)
        return true;
    if (item->get_num_trades() > 0)
        return false;
    // An open trade holding nothing would be listed nowhere and reached by no command.
    log_error("Portfolio : the trade " + item->get_id() +
              " has no legs and is not booked: add a stock, option, CFD or spread bet to it");
    return true;
}

bool portfolio::add_trade(std::unique_ptr<trade>& item)
{
    if (refuse_empty_trade(item.get()))
        return false;
    const trade* handed = item.get();
    return change("Add Trade", portfolio_change::trade_added, [&] {
        take_trade(std::move(item));
        return true;
    }, [&] { item = take_back(trades, handed); });
}

bool portfolio::execute_trade(std::unique_ptr<trade>& item)
{
    if (refuse_empty_trade(item.get()))
        return false;
    const trade* handed = item.get();
    return change("Execute", portfolio_change::trade_executed, [&] {
        take_trade(std::move(item));
        return true;
    }, [&] { item = take_back(trades, handed); });
}

bool portfolio::add_broker_account(std::unique_ptr<broker_account>& account)
{
    if (!account)
        return false;
    const broker_account* handed = account.get();
    return change("New Account", portfolio_change::account_added, [&] {
        broker_accounts.push_back(std::move(account));
        return true;
    }, [&] { account = take_back(broker_accounts, handed); });
}

void portfolio::add_analyzer(std::unique_ptr<analyzer>& item)
{
    if (!item)
        return;
    const analyzer* handed = item.get();
    change("Add Analyser " + item->get_unique_id(), portfolio_change::analyzer_added, [&] {
        loaded_icons icons = load_icons(*item);  // raises before anything has changed
        adopt_analyzer(std::move(item), std::move(icons));
        return true;
    }, [&] { item = take_back(analyzers, handed); });
}

void portfolio::adopt_analyzer(std::unique_ptr<analyzer> item, loaded_icons icons)
{
    const std::string id = item->get_unique_id();
    analyzers.push_back(std::move(item));
    if (icons.calendar)
        analyzer_icons.try_emplace(id, std::move(*icons.calendar));
    if (icons.trading)
        trading_time_icons.try_emplace(id, std::move(*icons.trading));
}

std::unique_ptr<trade> portfolio::remove_trade(const std::string& id)
{
    const auto at = std::find_if(trades.begin(), trades.end(),
                                 [&](const auto& t) { return t->get_id() == id; });
    if (at == trades.end())
        return nullptr;
    std::unique_ptr<trade> removed;
    if (!change("Delete Trade", portfolio_change::trade_deleted, [&] {
            removed = std::move(*at);
            trades.erase(at);
            return true;
        }))
        return nullptr;
    return removed;
}

std::unique_ptr<analyzer> portfolio::remove_analyzer(const std::string& id)
{
    const auto at = std::find_if(analyzers.begin(), analyzers.end(),
                                 [&](const auto& a) { return a->get_unique_id() == id; });
    if (at == analyzers.end())
        return nullptr;
    std::unique_ptr<analyzer> removed;
    if (!change("Remove Analyzer", portfolio_change::analyzer_removed, [&] {
            removed = std::move(*at);
            analyzers.erase(at);
            analyzer_icons.erase(id);
            return true;
        }))
        return nullptr;
    return removed;
}

const trade* portfolio::find_trade(const std::string& id) const
{
    const trade* found = nullptr;
    for (const auto& t : trades)
        if (t->get_id() == id)
            found = t.get();
    return found;
}

namespace {

// Asks each share key once, however many positions are on it.
share_price_lookup asked_once(const share_price_lookup& price_of, std::map<std::string, double>& prices)
{
    return [&price_of, &prices](const std::string& key) {
        auto at = prices.find(key);
        if (at == prices.end())
            at = prices.emplace(key, key.empty() || !price_of ? 0.0 : price_of(key)).first;
        return at->second;
    };
}

} // namespace

int portfolio::revalue_open_trades(const std::function<double(const std::string& share_key)>& price_of,
                                   portfolio_notice told)
{
    // Whatever the pass finds is told as its caller says.
    struct notices_of_pass {
        portfolio_notice& notices;
        const portfolio_notice before;
        ~notices_of_pass() { notices = before; }
    } pass{notices, std::exchange(notices, told)};
    // On what the file holds now: one changed outside since is read again first.
    follow_outside_edit(true);
    std::map<std::string, double> prices;
    const share_price_lookup lookup = asked_once(price_of, prices);
    int revalued = 0;
    for (const auto& t : trades)
        if (t->get_is_open() && t->set_last_prices(lookup))
            ++revalued;
    if (revalued > 0)
        save_revalued();
    return revalued;
}

void portfolio::revalue_trade(const std::string& id,
                              const std::function<double(const std::string& share_key)>& price_of)
{
    follow_outside_edit(true);
    std::map<std::string, double> prices;
    const share_price_lookup lookup = asked_once(price_of, prices);
    bool changed = false;
    for (const auto& t : trades)
        if (t->get_id() == id && t->get_is_open() && t->set_last_prices(lookup))
            changed = true;
    if (changed)
        save_revalued();
}

template <class Close>
void portfolio::close_matching(const std::string& id, Close close)
{
    change("Close Trade", portfolio_change::trade_closed, [&] {
        bool changed = false;
        for (const auto& t : trades) {
            if (t->get_id() != id || !t->get_is_open())
                continue;  // a closed trade was booked when it closed
            // The profit is taken before the trade closes; the default account books it.
            const double profit = close(*t);
            if (default_account_valid()) {
                broker_account& account = *broker_accounts[default_account_index];
                account.set_num_open_trades(account.get_num_open_trades() - 1);
                account.set_account_balance(account.get_account_balance() + profit);
            }
            changed = true;
        }
        return changed;
    });
}

namespace {

// The distinct shares that `shares_of` names for the open composite trades of `id`.
std::vector<std::string> distinct_shares_of(
    const portfolio::trade_list& trades, const std::string& id,
    std::vector<std::string> (composite_trade::*shares_of)() const)
{
    std::vector<std::string> shares;
    for (const auto& t : trades) {
        const auto* composite = dynamic_cast<const composite_trade*>(t.get());
        if (composite == nullptr || t->get_id() != id || !t->get_is_open())
            continue;
        for (const std::string& key : (composite->*shares_of)())
            if (std::find(shares.begin(), shares.end(), key) == shares.end())
                shares.push_back(key);
    }
    return shares;
}

} // namespace

std::vector<std::string> portfolio::other_shares_of(const std::string& id) const
{
    return distinct_shares_of(trades, id, &composite_trade::get_other_open_shares);
}

bool portfolio::close_trade_at_bid_offer(const std::string& id, double bid, double offer)
{
    if (!other_shares_of(id).empty())
        return false;
    close_matching(id, [bid, offer](trade& t) {
        const double profit = t.get_profit_at_bid_offer(bid, offer);
        t.close_at_prices(bid, offer);
        return profit;
    });
    return true;
}

bool portfolio::close_trade_at_last_prices(
    const std::string& id, const std::function<double(const std::string& share_key)>& price_of)
{
    std::map<std::string, double> prices;
    const share_price_lookup lookup = asked_once(price_of, prices);
    for (const auto& t : trades)
        if (t->get_id() == id && t->get_is_open() && !t->get_profit_at_last_prices(lookup))
            return false;
    close_matching(id, [&lookup](trade& t) {
        const double profit = t.get_profit_at_last_prices(lookup).value_or(0);
        t.close_at_last_prices(lookup);
        return profit;
    });
    return true;
}

bool portfolio::close_trade_at_quotes(const std::string& id, const share_quote_lookup& quote_of)
{
    for (const auto& t : trades) {
        const auto* composite = dynamic_cast<const composite_trade*>(t.get());
        if (t->get_id() == id && t->get_is_open() &&
            (composite == nullptr || !composite->get_profit_at_quotes(quote_of)))
            return false;
    }
    close_matching(id, [&quote_of](trade& t) {
        auto& composite = dynamic_cast<composite_trade&>(t);
        const double profit = composite.get_profit_at_quotes(quote_of).value_or(0);
        composite.close_at_quotes(quote_of);
        return profit;
    });
    return true;
}

std::vector<std::string> portfolio::open_shares_of(const std::string& id) const
{
    return distinct_shares_of(trades, id, &composite_trade::get_open_shares);
}

void portfolio::set_default_account(int index)
{
    if (index < 0 || index >= static_cast<int>(broker_accounts.size()) ||
        index == default_account_index)
        return;
    default_account_index = index;
}

std::vector<std::string> portfolio::get_traded_symbols() const
{
    std::set<std::string> keys;
    for (const auto& t : trades) {
        keys.insert(t->get_symbol_key());
        // A trade made for one share may hold a leg on another.
        if (const auto* composite = dynamic_cast<const composite_trade*>(t.get()))
            for (const auto& leg : composite->get_legs())
                keys.insert(leg->get_symbol_key());
    }
    return {keys.begin(), keys.end()};
}

void portfolio::sort_trades(int key, bool ascending)
{
    change("Sort", std::nullopt, [&] {
        reorder(trades, [&](std::vector<trade*>& v) { ::sort_trades(v, key, !ascending); });
        return true;
    });
}

void portfolio::sort_broker_accounts(int key, bool ascending)
{
    change("Sort", std::nullopt, [&] {
        reorder(broker_accounts, [&](std::vector<broker_account*>& v) {
            ::sort_broker_accounts(v, key, ascending);
        });
        return true;
    });
}

void portfolio::sort_analyzers(int key, bool ascending)
{
    if (key != 3)
        return;
    change("Sort", std::nullopt, [&] {
        reorder(analyzers, [&](std::vector<analyzer*>& v) {
            std::stable_sort(v.begin(), v.end(), [](const analyzer* a, const analyzer* b) {
                return task_created_earlier(a, b);
            });
            if (!ascending)
                std::reverse(v.begin(), v.end());
        });
        return true;
    });
}

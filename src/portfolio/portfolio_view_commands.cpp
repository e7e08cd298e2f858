// The portfolio window's commands: creating, inspecting, estimating, closing and deleting a
// trade, the analysers' import, export, removal and report, the broker accounts and the test
// e-mail. The grid, the selection, the totals and the loading of a user are in
// portfolio_view.cpp.
#include "portfolio/portfolio_view.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <system_error>
#include <utility>

#include "analysis/analyzer.h"
#include "analysis/stochastic_analyzer.h"
#include "analysis/task.h"
#include "platform/bitmap.h"
#include "platform/data_path.h"
#include "platform/dialogs.h"
#include "platform/export_folder.h"
#include "platform/files.h"
#include "platform/number_text.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_form_owner.h"
#include "portfolio/portfolio_trading_dialogs.h"
#include "portfolio/trade_closing.h"
#include "runtime/job.h"
#include "runtime/logs.h"
#include "text/price_text.h"
#include "text/tagged_text.h"
#include "text/file_text.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"
#include "trades/trade_cell_text.h"

void portfolio_view::create_trade()
{
    if (current_ == nullptr) {
        platform::show_message("Please select a portfolio from the list before you attempt to trade");
        return;
    }
    dialogs_.open_trade_creator(*current_);
}

bool portfolio_view::tell_nothing_picked(portfolio_view_mode mode, const std::string& command) const
{
    if (selected_in(mode) != nullptr)
        return false;
    if (current_ == nullptr) {
        platform::show_message("No portfolio is loaded: pick a user in the list and press Load "
                               "User, then pick a row and choose " + command + ".");
        return true;
    }
    std::string row = "a row";
    switch (mode) {
    case portfolio_view_mode::trading_history:
        row = "a trade's row in the Trading History (Trades)";
        break;
    case portfolio_view_mode::predictive_analysis:
        row = "an analyser's row in the Predictive Analysis (Analysis)";
        break;
    case portfolio_view_mode::brokerage_accounts:
        row = "an account's row in the Brokerage Accounts (Broker Info)";
        break;
    case portfolio_view_mode::alarms:
        break;
    }
    platform::show_message("No row is picked, so " + command + " has nothing to act on: click " +
                           row + ", then choose " + command + ".");
    return true;
}

void portfolio_view::inspect_trade()
{
    if (tell_nothing_picked(portfolio_view_mode::trading_history, "Inspect Trade"))
        return;
    const grid_row* row = selected_in(portfolio_view_mode::trading_history);
    if (row == nullptr || row->cells[4].empty())
        return;
    const auto* found = dynamic_cast<const composite_trade*>(current_->find_trade(row->item));
    if (found == nullptr)
        return;
    if (!found->get_is_open()) {
        platform::show_message("The trade " + readable_trade_id(row->item) + " on " +
                               row->cells[4] + " is closed: Inspect Trade shows an open trade "
                               "with its price prediction, and a closed one has no payoff to "
                               "come.");
        return;
    }
    dialogs_.inspect_trade(*current_, std::make_unique<composite_trade>(*found));
}

void portfolio_view::reload_traded_prices()
{
    // Once a share: a share first traded since the last reading (a trade just executed on it)
    // has its price files read too.
    if (!prices_reloaded_ || reloaded_for_ != current_) {
        reloaded_shares_.clear();
        reloaded_for_ = current_;
    }
    std::vector<std::string> fresh;
    for (const std::string& key : current_->get_traded_symbols())
        if (std::find(reloaded_shares_.begin(), reloaded_shares_.end(), key) ==
            reloaded_shares_.end()) {
            reloaded_shares_.push_back(key);
            fresh.push_back(key);
        }
    if (!fresh.empty())
        owner_.reload_prices(fresh);
    prices_reloaded_ = true;
}

void portfolio_view::value_trades_added()
{
    if (current_ != nullptr)
        value_open_trades();
}

std::vector<portfolio_view::held_price> portfolio_view::held_prices(const std::string& id)
{
    reload_traded_prices();
    std::vector<held_price> prices;
    const auto* found = dynamic_cast<const composite_trade*>(current_->find_trade(id));
    if (found == nullptr)
        return prices;
    for (const auto& leg : found->get_legs()) {
        if (!leg->get_is_open())
            continue;
        const std::string key = leg->get_symbol_key();
        if (std::any_of(prices.begin(), prices.end(),
                        [&key](const held_price& p) { return p.key == key; }))
            continue;
        const double share = owner_.get_last_price(key);
        // A share position starts valued at the middle of the quote typed for it.
        const double typed_mid = leg->get_kind() == trade_kind::option
                                     ? 0.0
                                     : (leg->get_bid_price() + leg->get_offer_price()) / 2;
        prices.push_back({key, share > 0 ? share : 0.0, leg->get_last_price(), typed_mid});
    }
    return prices;
}

std::string portfolio_view::unpriced_shares(const std::vector<held_price>& prices)
{
    std::string text;
    for (const held_price& p : prices) {
        if (p.price > 0)
            continue;
        text += (text.empty() ? "" : ", ") + p.key;
        // The figure the grid shows is named for what it is: a leg never valued at a price of
        // its share shows the middle of the quote typed for it.
        if (p.last_valued > 0 && p.last_valued == p.typed_mid)
            text += " (its price files hold no price; the grid shows " +
                    price_text(p.last_valued) + ", the middle of the Bid and Offer typed for "
                    "its leg, not a price of the share)";
        else if (p.last_valued > 0)
            text += " (its price files hold no price; the grid shows " +
                    price_text(p.last_valued) + ", the price the trade was last valued at)";
    }
    return text.empty() ? "the trade's share" : text;
}

namespace {

share_price_lookup lookup_in(const std::vector<portfolio_view::held_price>& prices)
{
    return [&prices](const std::string& key) {
        for (const auto& p : prices)
            if (p.key == key)
                return p.price;
        return 0.0;
    };
}

// "the last price of BARC.LSE, 244.22", "the last prices of BARC.LSE, 244.22, and VOD.LSE,
// 734.47": every share a leg was valued on.
std::string prices_valued_at(const std::vector<portfolio_view::held_price>& prices)
{
    std::string text = prices.size() == 1 ? "the last price of " : "the last prices of ";
    for (std::size_t i = 0; i < prices.size(); ++i) {
        if (i > 0)
            text += i + 1 == prices.size() ? ", and " : ", ";
        text += prices[i].key + ", " + price_text(prices[i].price);
    }
    return text;
}

} // namespace

std::string portfolio_view::estimate_position()
{
    if (tell_nothing_picked(portfolio_view_mode::trading_history, "Estimate Position"))
        return {};
    const grid_row* row = selected_in(portfolio_view_mode::trading_history);
    if (row == nullptr)
        return {};
    const std::string id = row->item;
    const std::string key = row->cells[4];
    const std::string shown_id = readable_trade_id(id);
    bool exists = false;
    bool open = false;
    double before = 0;
    if (const trade* item = current_->find_trade(id)) {
        exists = true;
        open = item->get_is_open();
        before = item->get_current_profit();
    }
    if (!exists)
        return {};
    if (!open)
        return "The trade " + shown_id + " on " + key +
               " is closed: its profit was fixed when it closed, so there is no open "
               "position to estimate.";
    // Each leg at its own share's price: a trade made for one share may hold a leg on another.
    const std::vector<held_price> prices = held_prices(id);
    if (prices.empty() || !std::all_of(prices.begin(), prices.end(),
                                       [](const held_price& p) { return p.price > 0; })) {
        platform::show_message("No price is known for " + unpriced_shares(prices) +
                               ": the position has not been estimated.");
        return {};
    }
    current_->revalue_trade(id, lookup_in(prices));
    show_trading_history();
    update_status_totals();
    double after = 0;
    if (const trade* item = current_->find_trade(id))
        after = item->get_current_profit();
    // Each refresh values the open trades at their shares' last prices already, so the
    // estimate often agrees with what the grid showed: it says so rather than nothing.
    const std::string now_text = platform::FloatToStrF(after, 2);
    const std::string before_text = platform::FloatToStrF(before, 2);
    std::string text = "Estimated at " + prices_valued_at(prices) +
                       ", the open position of the trade " + shown_id + " is " + now_text + ".";
    if (now_text == before_text)
        text += "\n\nUnchanged: the grid already showed the trade at that price.";
    else
        text += "\n\nIt was " + before_text + ".";
    return text;
}

void portfolio_view::close_trade()
{
    if (tell_nothing_picked(portfolio_view_mode::trading_history, "Close Trade"))
        return;
    const grid_row* row = selected_in(portfolio_view_mode::trading_history);
    if (row == nullptr || row->cells[4].empty() || current_ == nullptr)
        return;
    const std::string id = row->item;
    const std::string key = row->cells[4];
    bool exists = false;
    bool open = false;
    if (const trade* item = current_->find_trade(id)) {
        exists = true;
        open = item->get_is_open();
    }
    if (!exists)
        return;
    if (!open) {
        platform::show_message("The trade " + readable_trade_id(id) + " on " + key +
                               " is already closed: its profit was fixed when it closed, "
                               "so there is nothing to close.");
        return;
    }
    // Before the dialog: a closing that could not be saved is not asked for.
    if (!current_->refuse_change("Close Trade").empty())
        return;
    // A trade with legs on several shares is asked a bid and offer for each: a leg closes
    // only at prices of its own share.
    const std::vector<std::string> shares = current_->open_shares_of(id);
    const close_trade_choice choice = dialogs_.close_trade(id, shares);
    if (!choice.confirmed || current_ == nullptr)
        return;
    const std::string enter_prices =
        shares.size() > 1 ? "Use Actual Prices and enter a Bid and Offer for each of its shares"
                          : "Use Actual Prices and enter its Bid and Offer";
    if (choice.use_estimated) {
        const std::vector<held_price> prices = held_prices(id);
        if (!current_->close_trade_at_last_prices(id, lookup_in(prices))) {
            platform::show_message("No price is known for " + unpriced_shares(prices) +
                                   ": the trade has not been closed. Close it with " +
                                   enter_prices + ".");
            show_trading_history();
            return;
        }
    } else if (!choice.quotes.empty()) {
        if (!current_->close_trade_at_quotes(id, quote_in(choice.quotes))) {
            std::string missing;
            for (const std::string& share : current_->open_shares_of(id))
                if (choice.quotes.count(share) == 0)
                    missing += (missing.empty() ? "" : ", ") + share;
            platform::show_message("No Bid and Offer was entered for " + missing +
                                   ": the trade " + readable_trade_id(id) +
                                   " has not been closed. Close it with " + enter_prices + ".");
            return;
        }
    } else if (!current_->close_trade_at_bid_offer(id, choice.bid, choice.offer)) {
        std::string others;
        for (const std::string& other : current_->other_shares_of(id))
            others += (others.empty() ? "" : ", ") + other;
        const trade* found = current_->find_trade(id);
        const std::string own = found != nullptr ? found->get_symbol_key() : key;
        platform::show_message(
            "The trade " + readable_trade_id(id) + " on " + own + " holds a leg on " + others +
            ": the Bid and Offer entered are prices of " + own + ", and a leg closes only at "
            "prices of its own share. The trade has not been closed; close it with " +
            enter_prices + ".");
        return;
    }
    show_trading_history();
    update_status_totals();
}

void portfolio_view::delete_trade()
{
    if (tell_nothing_picked(portfolio_view_mode::trading_history, "Delete Trade"))
        return;
    const grid_row* row = selected_in(portfolio_view_mode::trading_history);
    if (row == nullptr)
        return;
    const std::string id = row->item;
    const std::string key = row->cells[4];
    if (!current_->refuse_change("Delete Trade").empty())
        return;
    if (!platform::ask_yes_no("Delete the trade " + readable_trade_id(id) + " on " + key +
                              " with all its legs from the portfolio?"))
        return;
    current_->remove_trade(id);
    show_trading_history();
    update_status_totals();
}

void portfolio_view::remove_analyzer()
{
    if (tell_nothing_picked(portfolio_view_mode::predictive_analysis, "Remove Analyzer"))
        return;
    const grid_row* row = selected_in(portfolio_view_mode::predictive_analysis);
    if (row == nullptr)
        return;
    current_->remove_analyzer(row->item);
    show_analysis();
}

std::string portfolio_view::report_path() const
{
    const grid_row* row = selected_in(portfolio_view_mode::predictive_analysis);
    if (row == nullptr)
        return {};
    std::string folder = temp_folder_;
    while (!folder.empty() && folder.back() == '/')
        folder.pop_back();
    return build_data_path(folder, {row->item + ".report"});
}

bool portfolio_view::export_analyzer(const std::string& path)
{
    const grid_row* row = selected_in(portfolio_view_mode::predictive_analysis);
    if (row == nullptr || path.empty())
        return false;
    const analyzer* found = nullptr;
    for (const auto& item : current_->get_analyzers())
        if (item->get_unique_id() == row->item)
            found = item.get();
    if (found == nullptr)
        return false;
    std::ostringstream text;
    text.imbue(std::locale::classic());
    found->write_tagged_text(text);
    // Written beside the file and renamed over it once whole: a full disk leaves the file
    // that was there as it was.
    const bool written = platform::replace_file_contents(path, text.str());
    const int error = errno;
    clear_selection();
    if (!written) {
        const std::string reason = platform::system_reason(error);
        log_error("Portfolio Form : could not export analyzer to " + path + ": " + reason);
        platform::show_error("The analyser could not be written to " + path + ": " + reason);
        return false;
    }
    last_export_folder_ = platform::folder_of_file(path);
    return true;
}

std::string portfolio_view::export_folder(const std::string& user_folder) const
{
    return platform::export_start_folder(last_export_folder_, user_folder);
}

std::string portfolio_view::import_folder() const
{
    const std::string kept = unfiled_results_folder(install_dir_);
    std::error_code ec;
    return std::filesystem::is_directory(kept, ec) ? kept : temp_folder_;
}

namespace {

// Whether the file at `path` is a picture that can be read.
bool readable_picture(const std::string& path)
{
    platform::bitmap picture;
    return picture.try_load_from_file(path);
}

// An analyser kept where it could not be filed has its pictures beside its file: they join the
// portfolio folder, where the portfolio reads them, unless that folder has its own already. A
// copy goes in only once written whole (a full disk leaves nothing there), and a picture there
// that cannot be read (an empty one left by an earlier copy) gives way to the one kept. The
// pictures this call copied go to `copied`; "" when all went, otherwise why one did not, naming
// the folder and the system's reason.
std::string take_pictures_kept_beside(const std::string& record_path,
                                      const std::string& install_dir, const std::string& id,
                                      std::vector<std::string>& copied)
{
    const std::string folder = platform::folder_of_file(record_path);
    const std::pair<std::string, std::string> pictures[] = {
        {stochastic_analyzer::calendar_picture_path_in(folder, id),
         stochastic_analyzer::calendar_picture_path(install_dir, id)},
        {stochastic_analyzer::trading_picture_path_in(folder, id),
         stochastic_analyzer::trading_picture_path(install_dir, id)},
    };
    for (const auto& [beside, place] : pictures) {
        std::error_code ec;
        if (beside.empty() || place.empty() || beside == place ||
            !std::filesystem::is_regular_file(beside, ec) ||
            (std::filesystem::exists(place, ec) && readable_picture(place)))
            continue;
        if (!platform::copy_file_whole(beside, place)) {
            const std::string reason = platform::system_reason(errno);
            log_error("Portfolio Form : the picture " + beside + " could not be copied to " +
                      place + ": " + reason);
            return "its picture " + beside + " could not be copied into " +
                   platform::folder_of_file(place) + " (" + reason + ")";
        }
        copied.push_back(place);
    }
    return {};
}

void remove_pictures(const std::vector<std::string>& paths)
{
    for (const std::string& path : paths) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
    }
}

} // namespace

analyzer_import_result portfolio_view::import_analyzers(const std::string& path)
{
    analyzer_import_result result;
    if (current_ == nullptr) {
        result.refused = true;
        platform::show_message("Please select a portfolio from the list before you import an analyzer");
        return result;
    }
    if (!current_->refuse_change("Import Analyzer").empty()) {
        result.refused = true;
        return result;
    }
    std::string content;
    errno = 0;
    if (!load_file_bytes(path, content)) {
        const int error = errno;
        const std::string why = error != 0 ? std::string(": ") + std::strerror(error) : std::string();
        log_error("Portfolio Form : could not read " + path + why);
        platform::show_error("The file " + path + " could not be read" + why);
        return result;
    }
    std::size_t pos = 0;
    while (pos < content.size()) {
        const element_offsets at = find_tagged_element(content, "stochastic", pos);
        if (!at.found()) {
            // A record begun but never closed: the file was cut short.
            if (content.find("<stochastic>", pos) != std::string::npos) {
                ++result.unreadable;
                log_error("Portfolio Form : the last analyzer record of " + path +
                          " is cut short");
            }
            break;
        }
        pos = at.close_pos + 1;
        auto made = std::make_unique<stochastic_analyzer>();
        if (!made->read_tagged_text(tagged_element_raw_content(content, at, "stochastic"))) {
            ++result.unreadable;
            log_error("Portfolio Form : an analyzer record of " + path + " cannot be read");
            continue;
        }
        const std::string id = made->get_unique_id();
        const auto& held = current_->get_analyzers();
        if (std::any_of(held.begin(), held.end(),
                        [&](const auto& a) { return a->get_unique_id() == id; })) {
            // A file imported twice, or an export of this portfolio's own analyser: a second
            // copy would show twice and share the first one's chart icons.
            ++result.already_held;
            continue;
        }
        // Once a write has failed (a full disk) the records after it are not tried: each
        // would fail alike. They are counted as not imported.
        if (!result.not_filed_reason.empty()) {
            ++result.not_filed;
            continue;
        }
        std::vector<std::string> copied;
        if (std::string why = take_pictures_kept_beside(path, install_dir_, id, copied);
            !why.empty()) {
            remove_pictures(copied);
            ++result.not_filed;
            result.not_filed_reason = "the analyser " + id + ": " + why;
            continue;
        }
        std::unique_ptr<analyzer> item = std::move(made);
        try {
            current_->add_analyzer(item);
        } catch (const std::exception& e) {
            remove_pictures(copied);
            ++result.unreadable;
            log_error("Portfolio Form : an analyzer of " + path + " cannot be added : " +
                      e.what());
            continue;
        }
        if (item) {
            // Not taken: the portfolio could not save it, and has said why. Only what was
            // filed is counted as imported.
            remove_pictures(copied);
            ++result.not_filed;
            result.not_filed_reason =
                "the analyser " + id + ": " +
                (current_->last_save_failed()
                     ? "writing " + current_->get_file_path() + " failed (" +
                           current_->last_save_failure() + ")"
                     : std::string("the portfolio could not take it"));
            continue;
        }
        ++result.added;
    }
    if (result.added == 0 && result.unreadable == 0 && result.already_held == 0 &&
        result.not_filed == 0) {
        platform::show_message("No analyzer was imported: " + path +
                               " holds no analyzer record");
        return result;
    }
    std::string text = platform::IntToStr(result.added) + " analyzer(s) imported" +
                       (result.unreadable > 0
                            ? ", " + platform::IntToStr(result.unreadable) +
                                  " record(s) could not be read"
                            : std::string()) +
                       (result.already_held > 0
                            ? ", " + platform::IntToStr(result.already_held) +
                                  " already in the portfolio"
                            : std::string());
    if (result.not_filed == 0) {
        platform::show_message(text);
        return result;
    }
    // The last word is what failed, and the file stays: nothing in it is lost.
    text += ", " + platform::IntToStr(result.not_filed) + " not imported: " +
            result.not_filed_reason + ". " + path + " is left as it was: import it again once " +
            "that is mended.";
    log_error("Portfolio Form : " + text);
    platform::show_error(text);
    return result;
}

void portfolio_view::create_account()
{
    if (mode_ != portfolio_view_mode::brokerage_accounts || current_ == nullptr)
        return;
    if (!current_->refuse_change("New Account").empty())
        return;
    auto account = dialogs_.new_account();
    if (account && current_ != nullptr)
        current_->add_broker_account(std::move(account));
}

void portfolio_view::set_default_account()
{
    if (tell_nothing_picked(portfolio_view_mode::brokerage_accounts, "Set Default Account"))
        return;
    const grid_row* row = selected_in(portfolio_view_mode::brokerage_accounts);
    if (row != nullptr) {
        int place = -1;
        if (platform::TryStrToInt(row->item, place))
            current_->set_default_account(place);
    }
    clear_selection();
}

namespace {

// The test e-mail sent on a worker; its picture is deleted once it is sent or has failed, or
// with the job when it never ran.
class test_mail_job : public job {
public:
    test_mail_job(std::function<void()> send, alert_email mail)
        : job("Test e-mail"), send_(std::move(send)), mail_(std::move(mail))
    {
    }
    ~test_mail_job() override { delete_pictures(); }

protected:
    void run() override
    {
        set_status("Sending the test e-mail to " + mail_.recipient);
        try {
            send_();
        } catch (const std::exception& e) {
            log_error("email send error : " + mail_.user_id + "\n" + mail_.host + "\n" +
                      mail_.recipient + "\n" + mail_.body + " : " + e.what());
        }
        delete_pictures();
    }

private:
    void delete_pictures() const
    {
        for (const std::string& path : mail_.attachments) {
            std::error_code ec;
            std::filesystem::remove(path, ec);
        }
    }

    const std::function<void()> send_;
    const alert_email mail_;
};

} // namespace

int portfolio_view::send_test_email(platform::TDateTime now, job_owner::finished_notice ended)
{
    if (current_ == nullptr || mail_sending())
        return 0;
    std::string temp = temp_folder_;
    while (!temp.empty() && temp.back() == '/')
        temp.pop_back();
    const std::string path = temp + "/tmp_img.jpg";
    std::error_code made;
    std::filesystem::create_directories(temp, made);
    const platform::TDateTime start = now - 31;
    if (!owner_.save_chart_image("^FTSE.LSE", start, start + 38, path, "JPEG"))
        return 0;
    alert_email mail;
    mail.user_id = current_->get_email_account_userid();
    mail.host = current_->get_email_account_host();
    mail.recipient = current_->get_email();
    mail.subject = "Stock Alert - Test";
    mail.sender = current_->get_email();
    mail.body = "this is a test alert";
    mail.attachments = {path};
    // The password, when one is asked, is asked here on the window thread; the server is
    // talked to on a worker.
    std::function<void()> send = owner_.prepare_email(mail);
    if (!send) {
        std::error_code ec;
        std::filesystem::remove(path, ec);
        return 0;
    }
    // A job the owner refuses (it is shutting down) deletes the picture as it goes.
    mail_job_ = jobs_.start(std::make_unique<test_mail_job>(std::move(send), std::move(mail)),
                            [this, ended = std::move(ended)](job& done) {
                                const int id = std::exchange(mail_job_, 0);
                                if (ended)
                                    ended(done);
                                jobs_.remove(id);
                            });
    return mail_job_;
}

bool portfolio_view::mail_sending() const
{
    job_info info;
    return mail_job_ != 0 && jobs_.info(mail_job_, info) && !job_ended(info.state);
}

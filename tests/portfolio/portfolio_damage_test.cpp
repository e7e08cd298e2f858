// Every record kind of a portfolio file, damaged one way at a time: each line taken out (an
// analyser's grid rows among them), the file cut after each line, each element left unclosed,
// each value holding "</", and each grid row ending in a word that is no number or cut after
// a bin. After a load, a change to one other trade and a save, each record is either read with
// exactly its own values (a lost line with a default takes the default) or refused, named by
// its line and kept byte for byte in the file and in the copy; every other record is rewritten
// byte-equal. A damaged line of the portfolio's own is named at its own line, and the log
// never says the file lacks a line it holds. Every damage is tried, whatever fails before it.
#include <algorithm>
#include <filesystem>
#include <map>
#include <optional>
#include <sstream>
#include <unordered_set>

#include <gtest/gtest.h>

#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "portfolio_test_support.h"
#include "support/installation_fixture.h"
#include "trades/broker_account.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"

namespace {

using namespace portfolio_test;

std::vector<std::string> split_lines(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

std::string join_lines(const std::vector<std::string>& lines, std::size_t from, std::size_t to)
{
    std::string text;
    for (std::size_t i = from; i < to && i < lines.size(); ++i)
        text += lines[i] + "\n";
    return text;
}

// A record of the undamaged file: its kind, its lines [first, last] and, for a composite, the
// line of its list of legs (its own lines stand before it).
struct record_span {
    std::string kind;
    std::size_t first = 0;
    std::size_t last = 0;
    std::size_t legs_at = 0;
};

std::vector<record_span> records_of(const std::vector<std::string>& lines)
{
    std::vector<record_span> spans;
    for (std::size_t i = 0; i < lines.size(); ++i)
        for (const char* kind : {"composite_trade", "broker_account", "stochastic"})
            if (lines[i].starts_with("<" + std::string(kind) + ">")) {
                record_span r{kind, i, i, i};
                while (!lines[r.last].starts_with("</" + r.kind + ">"))
                    ++r.last;
                r.legs_at = r.last;
                for (std::size_t k = i; k < r.last; ++k)
                    if (lines[k] == " <trade_>") {
                        r.legs_at = k;
                        break;
                    }
                spans.push_back(r);
            }
    return spans;
}

// The line (from 0) of the file's first section: the portfolio's own lines stand before it.
std::size_t first_section_line(const std::vector<std::string>& lines)
{
    for (std::size_t i = 0; i < lines.size(); ++i)
        if (lines[i] == "<trades>" || lines[i] == "<broker_accounts> ")
            return i;
    return lines.size();
}

// The tag of a one-value line (" <tag> value </tag>"), else "".
std::string value_tag(const std::string& line)
{
    const std::size_t open = line.find('<');
    const std::size_t end = line.find('>', open);
    if (open == std::string::npos || end == std::string::npos || line[open + 1] == '/')
        return {};
    const std::string tag = line.substr(open + 1, end - open - 1);
    return line.find("</" + tag + ">", end) != std::string::npos ? tag : std::string();
}

// The value a record takes for a lost line of that tag, when the line has a default.
std::optional<std::string> default_of(const record_span& r, std::size_t line, const std::string& tag)
{
    if (tag == "stop_loss" && r.kind == "composite_trade")
        return "-1000";
    if (tag == "profit_target" && r.kind == "composite_trade")
        return "0";
    if (tag == "profit_made" && r.kind == "composite_trade" && line < r.legs_at)
        return "0";
    if (tag == "owner_pfolio_id" && r.kind == "composite_trade" && line < r.legs_at)
        return "";
    if (tag == "credit_limit" && r.kind == "broker_account")
        return "10000";
    return std::nullopt;
}

enum class damage {
    line_taken_out,
    cut_after,
    left_unclosed,
    value_holds_closing,
    row_ends_in_a_word,
    row_cut_after_a_bin
};

// A row of an analyser's grid: its slice index, start, end and bin count, then its bins.
bool grid_row(const std::string& line)
{
    return !line.empty() && line[0] >= '0' && line[0] <= '9' && line.find('<') == std::string::npos;
}

struct damaged_file {
    std::string text;
    std::size_t line = 0;           // the line damaged, or the last one kept
    std::string default_line;       // the line as its default makes it, when it has one
};

std::optional<damaged_file> damaged(const std::vector<std::string>& lines, std::size_t i, damage how)
{
    damaged_file d{{}, i, {}};
    std::vector<std::string> out = lines;
    const std::string tag = value_tag(lines[i]);
    switch (how) {
    case damage::line_taken_out:
        // A row of an analyser's grid as well: each carries its slice index.
        out.erase(out.begin() + static_cast<std::ptrdiff_t>(i));
        break;
    case damage::cut_after:
        out.resize(i + 1);
        break;
    case damage::left_unclosed: {
        const std::size_t close = lines[i].find("</");
        if (close == std::string::npos)
            return std::nullopt;
        out[i].erase(close, lines[i].find('>', close) + 1 - close);
        break;
    }
    case damage::value_holds_closing:
        if (tag.empty())
            return std::nullopt;
        out[i].insert(lines[i].find('>') + 2, "</");
        break;
    case damage::row_ends_in_a_word:
        if (!grid_row(lines[i]))
            return std::nullopt;
        out[i] += " x";
        break;
    case damage::row_cut_after_a_bin: {
        // Past the four numbers that begin it, and one more: the first bin.
        std::size_t at = 0;
        for (int word = 0; word < 5 && at != std::string::npos; ++word)
            at = lines[i].find(' ', at + 1);
        if (!grid_row(lines[i]) || at == std::string::npos)
            return std::nullopt;
        out[i].resize(at);
        break;
    }
    }
    d.text = join_lines(out, 0, out.size());
    return d;
}

class PortfolioDamage : public test_support::installation_fixture {
protected:
    portfolio_context context() const { return {install.install_dir(), {}}; }

    // Every kind of trade, a composite of two legs, targets of the composite apart from its
    // legs', an account whose credit limit is not the default, and an analyser.
    std::string every_kind_file()
    {
        install.write_file("portfolio/made.pfl",
                           "<portfolio>\n <user_name> kim </user_name>\n <email> k@x.example </email>\n"
                           " <email_account_host>  </email_account_host>\n"
                           " <email_account_userid>  </email_account_userid>\n"
                           " <telephone_number> 0123 </telephone_number>\n"
                           " <creation_time> 46000.5 </creation_time>\n"
                           " <unique_id> PFL_46000.5kimpapers </unique_id>\n</portfolio>\n");
        portfolio p(context());
        p.load_from_file(install.path("portfolio/made.pfl"));
        auto account = std::make_unique<broker_account>();
        account->set_owner_pfolio_name("kim");
        account->set_account_balance(12.5);
        account->set_credit_limit(2500);
        p.add_broker_account(std::move(account));
        p.set_default_account(0);
        auto pair = make_composite("VOD", "LSE", 2);
        pair->set_stop_loss(-500);
        pair->set_profit_target(40);
        for (const auto& leg : pair->get_legs()) {
            leg->set_stop_loss(-700);
            leg->set_profit_target(70);
        }
        p.add_trade(std::move(pair));
        p.add_trade(make_unvalued_call("BARC", "LSE"));
        auto bet = std::make_unique<spread_bet>();
        bet->set_symbol("BP");
        bet->set_market("LSE");
        bet->set_action(trade_action::sell);
        bet->set_bid_price(480);
        bet->set_offer_price(482);
        bet->set_stake(5);
        auto bet_trade = std::make_unique<composite_trade>();
        bet_trade->set_symbol("BP");
        bet_trade->set_market("LSE");
        bet_trade->add_leg(std::move(bet));
        p.add_trade(std::move(bet_trade));
        p.add_trade(make_composite("III", "LSE", 1));
        std::unique_ptr<analyzer> a = finished_analyzer("ST45355.5", "VOD.LSE");
        p.add_analyzer(a);
        const std::string text = install.read_file("portfolio/made.pfl");
        std::filesystem::remove(install.path("portfolio/made.pfl"));
        return text;
    }

    // Loads the damaged text, changes one trade that is no part of the damage, saves, and
    // checks every record.
    void check(const std::string& whole, const damaged_file& d, damage how)
    {
        const std::vector<std::string> lines = split_lines(whole);
        const std::vector<record_span> spans = records_of(lines);
        const std::string file = install.path("portfolio/user.pfl");
        for (const auto& entry : std::filesystem::directory_iterator(install.path("portfolio")))
            std::filesystem::remove(entry.path());
        test_support::write_bytes(file, d.text);
        // Only damage among the portfolio's own lines has them logged as missing.
        const bool own_lines = d.line < first_section_line(lines);
        const std::size_t errors_before = own_lines ? error_lines().size() : 0;

        portfolio p(context());
        try {
            p.load_from_file(file);
        } catch (const portfolio_file_error&) {
            EXPECT_EQ(test_support::read_bytes(file), d.text) << "a file refused whole was changed";
            return;
        }
        // A damaged line of the portfolio's own is named where it stands, with what is wrong.
        const std::string tag = value_tag(lines[d.line]);
        if (own_lines && !tag.empty() &&
            (how == damage::left_unclosed || how == damage::value_holds_closing)) {
            const std::string said = "line " + std::to_string(d.line + 1) +
                                     ": the portfolio's own lines lack " + tag + " (" +
                                     (how == damage::left_unclosed ? "its line is not closed"
                                                                   : "its value holds a closing tag") +
                                     "); the file is not rewritten";
            const auto& losses = p.get_read_losses();
            EXPECT_NE(std::find(losses.begin(), losses.end(), said), losses.end())
                << "not named where it stands: " << p.damage_notice();
        }
        // The log says no line is missing that the file holds.
        const std::string header = d.text.substr(0, d.text.find("<trades>"));
        const std::vector<std::string> errors = own_lines ? error_lines() : std::vector<std::string>{};
        for (std::size_t e = errors_before; e < errors.size(); ++e) {
            const std::string& error = errors[e];
            const std::size_t no = error.find("its file has no ");
            if (no == std::string::npos)
                continue;
            const std::size_t from = no + 16;
            const std::string missing = error.substr(from, error.find(' ', from) - from);
            EXPECT_EQ(header.find("<" + missing + ">"), std::string::npos) << error;
        }
        // The damaged record, and the others that stand whole in the damaged file.
        const record_span* hit = nullptr;
        std::vector<const record_span*> whole_records;
        for (const record_span& r : spans) {
            const bool inside = how == damage::cut_after ? r.first <= d.line && d.line < r.last
                                                          : r.first <= d.line && d.line <= r.last;
            if (inside)
                hit = &r;
            else if (how != damage::cut_after || r.last <= d.line)
                whole_records.push_back(&r);
        }
        // One other trade is changed: revalued at new prices.
        std::string changed_id;
        for (const auto& t : p.get_trades()) {
            for (const record_span* r : whole_records)
                if (join_lines(lines, r->first, r->last + 1).find(" <id> " + t->get_id() + " </id>") !=
                    std::string::npos)
                    changed_id = t->get_id();
            if (!changed_id.empty())
                break;
        }
        if (!changed_id.empty())
            p.revalue_trade(changed_id, [](const std::string&) { return 123.0; });
        p.save();
        const std::string after = test_support::read_bytes(file);
        const bool losses = p.read_with_losses();
        if (losses) {
            EXPECT_EQ(test_support::read_bytes(file + ".bak"), d.text) << "the copy is not the file as read";
        }
        if (!p.file_rewritable()) {
            EXPECT_TRUE(losses);
            EXPECT_EQ(after, d.text) << "a file that may not be rewritten was";
            return;
        }
        // What the portfolio holds, as its writers write it.
        std::unordered_set<std::string> held;
        std::map<std::string, std::size_t> held_of_kind;
        for (const auto& t : p.get_trades()) {
            if (t->get_id() != changed_id)
                held.insert(t->to_tagged_text());
            ++held_of_kind["composite_trade"];
        }
        for (const auto& a : p.get_broker_accounts()) {
            std::ostringstream out;
            a->write_tagged_text(out);
            held.insert(out.str());
            ++held_of_kind["broker_account"];
        }
        for (const auto& a : p.get_analyzers()) {
            std::ostringstream out;
            out.precision(12);
            a->write_tagged_text(out);
            held.insert(out.str());
            ++held_of_kind["stochastic"];
        }
        std::map<std::string, std::size_t> whole_of_kind;
        for (const record_span* r : whole_records) {
            ++whole_of_kind[r->kind];
            const std::string bytes = join_lines(lines, r->first, r->last + 1);
            if (bytes.find(" <id> " + changed_id + " </id>") != std::string::npos && !changed_id.empty())
                continue;
            EXPECT_TRUE(held.contains(bytes)) << "a whole record was not read as it stood:\n" << bytes;
            EXPECT_NE(after.find(bytes), std::string::npos) << "a whole record was not rewritten byte-equal:\n" << bytes;
        }
        if (!changed_id.empty()) {
            EXPECT_NE(after.find(" <id> " + changed_id + " </id>"), std::string::npos);
        }
        // The file's own lines stand as they were read.
        const std::size_t head = d.text.find("<trades>");
        EXPECT_EQ(after.substr(0, after.find("<trades>")), d.text.substr(0, head));
        if (hit == nullptr)
            return;

        const std::vector<std::string> damaged_lines = split_lines(d.text);
        const std::size_t last = how == damage::cut_after        ? d.line
                                 : how == damage::line_taken_out ? hit->last - 1
                                                                 : hit->last;
        const std::string kept = join_lines(damaged_lines, hit->first, last + 1);
        if (held_of_kind[hit->kind] == whole_of_kind[hit->kind]) {
            // Refused: named by its line, kept as it stood.
            const std::string line = "line " + std::to_string(hit->first + 1) + ": ";
            const auto& said = p.get_read_losses();
            EXPECT_TRUE(std::any_of(said.begin(), said.end(),
                                    [&](const std::string& s) { return s.starts_with(line); }))
                << "the refused record is not named at " << line << p.damage_notice();
            EXPECT_NE(after.find(kept), std::string::npos) << "the refused record was not kept:\n" << kept;
        } else {
            // Read: with exactly its own values, or a lost line's default.
            EXPECT_EQ(held_of_kind[hit->kind], whole_of_kind[hit->kind] + 1);
            std::vector<std::string> expected = lines;
            if (const auto value = default_of(*hit, d.line, tag); value && how != damage::cut_after)
                expected[d.line] = lines[d.line].substr(0, lines[d.line].find('>') + 2) + *value +
                                   " </" + tag + ">" +
                                   lines[d.line].substr(lines[d.line].find("</" + tag + ">") + tag.size() + 3);
            const std::string bytes = join_lines(expected, hit->first, hit->last + 1);
            EXPECT_TRUE(held.contains(bytes) || bytes.find(" <id> " + changed_id + " </id>") != std::string::npos)
                << "the damaged record was read with values not its own:\n" << bytes;
        }
    }

    void every_damage(const std::string& whole)
    {
        const std::vector<std::string> lines = split_lines(whole);
        for (const damage how : {damage::line_taken_out, damage::cut_after, damage::left_unclosed,
                                 damage::value_holds_closing, damage::row_ends_in_a_word,
                                 damage::row_cut_after_a_bin})
            for (std::size_t i = 0; i < lines.size(); ++i) {
                const auto d = damaged(lines, i, how);
                if (!d)
                    continue;
                SCOPED_TRACE("damage " + std::to_string(static_cast<int>(how)) + " at line " +
                             std::to_string(i + 1) + ": " + lines[i]);
                check(whole, *d, how);
            }
    }
};

TEST_F(PortfolioDamage, EveryRecordOfTheBundledDemoIsReadWholeOrKeptAsItStood)
{
    every_damage(test_support::read_bytes(std::string(VELMORA_SOURCE_DIR) +
                                          "/default_install/portfolio/demo.pfl"));
}

TEST_F(PortfolioDamage, EveryRecordOfEveryTradeKindIsReadWholeOrKeptAsItStood)
{
    every_damage(every_kind_file());
}

} // namespace

#include "portfolio/portfolio_file.h"

#include <algorithm>
#include <functional>
#include <locale>
#include <memory>
#include <ostream>
#include <sstream>

#include "analysis/analyzer.h"
#include "analysis/stochastic_analyzer.h"
#include "portfolio/portfolio.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/file_text.h"
#include "text/tagged_text.h"
#include "text/text_search.h"
#include "trades/broker_account.h"
#include "trades/composite_trade.h"
#include "trades/record_writer.h"
#include "trades/trade.h"

namespace {

// Line ends as any editor leaves them: every carriage return of a run that ends a line goes,
// so that a file read, written and read again holds the same values ("\r\r\n" would
// otherwise lose one return at each reading).
void drop_returns_before_line_ends(std::string& text)
{
    std::size_t write = 0;
    std::size_t read = 0;
    while (read < text.size()) {
        if (text[read] == '\r') {
            std::size_t run_end = read;
            while (run_end < text.size() && text[run_end] == '\r')
                ++run_end;
            if (run_end < text.size() && text[run_end] == '\n') {
                read = run_end;
                continue;
            }
            while (read < run_end)
                text[write++] = text[read++];
            continue;
        }
        text[write++] = text[read++];
    }
    text.resize(write);
}

void text_line(std::ostream& out, std::string_view tag, std::string_view value,
               std::string_view after = {})
{
    out << " <" << tag << "> " << escape_tagged_text(value) << " </" << tag << ">" << after
        << '\n'
        << std::flush;
}

void plain_line(std::ostream& out, std::string_view text)
{
    out << text << '\n' << std::flush;
}

std::size_t count_occurrences(std::string_view text, std::string_view what)
{
    std::size_t n = 0;
    for (std::size_t at = find_text(text, what); at != std::string_view::npos;
         at = find_text(text, what, at + what.size()))
        ++n;
    return n;
}

// The line (from 1) at which an offset of the text stands, for the user to find a loss.
class line_finder {
public:
    explicit line_finder(std::string_view text) : text_(text) {}
    std::string at(std::size_t offset) const
    {
        const std::size_t end = std::min(offset, text_.size());
        return "line " + std::to_string(1 + std::count(text_.begin(), text_.begin() +
                                                           static_cast<std::ptrdiff_t>(end), '\n'));
    }

private:
    std::string_view text_;
};

// A section's content (a view into the file's text) and where it starts in the text. A
// section whose closing tag is missing is read to the end of the text (the records cut off
// there are lost, the whole ones are kept) and named as a loss.
struct section {
    bool present = false;
    std::string_view content;
    std::size_t offset = 0;
};

section read_section(std::string_view text, std::string_view tag, const line_finder& lines,
                     std::vector<std::string>& losses)
{
    section s;
    const element_offsets at = find_tagged_element(text, tag);
    if (at.open_pos == std::string::npos)
        return s;
    s.present = true;
    s.offset = at.open_pos + tag.size() + 2;
    if (at.close_pos != std::string::npos) {
        s.content = tagged_element_raw_view(text, at, tag);
        return s;
    }
    losses.push_back(lines.at(at.open_pos) + ": section " + std::string(tag) + " is not closed");
    s.content = text.substr(s.offset);
    return s;
}

// Where a record stands, named only when a loss needs it: counting the lines before every
// record of a large file costs more than reading the records.
class record_place {
public:
    record_place(const line_finder& lines, std::size_t offset) : lines_(lines), offset_(offset) {}
    std::string name() const { return lines_.at(offset_); }

private:
    const line_finder& lines_;
    std::size_t offset_;
};

// Calls read(content, where) for every whole record of that tag in the section, the content a
// view into the text and `where` the record's place; a record whose closing tag is missing
// ends the scan.
template <class Read>
void scan_records(const section& in, std::string_view tag, const line_finder& lines, Read read,
                  std::vector<std::string>& losses)
{
    const std::string_view content = in.content;
    const std::string opening = "<" + std::string(tag) + ">";
    const std::size_t openings = count_occurrences(content, opening);
    std::size_t whole = 0;
    std::size_t pos = 0;
    while (pos < content.size()) {
        const element_offsets at = find_tagged_element(content, tag, pos);
        if (!at.found())
            break;
        ++whole;
        read(tagged_element_raw_view(content, at, tag), record_place(lines, in.offset + at.open_pos));
        pos = at.close_pos + 1;
    }
    if (openings > whole)
        losses.push_back(lines.at(in.offset + find_text(content, opening, pos)) + ": " +
                         std::to_string(openings - whole) + " " + std::string(tag) +
                         " record(s) not closed");
}

// The close of the broker_accounts section. A new portfolio's first file has always carried a
// blank after the tag, and a later file none; both read alike, and each file keeps its bytes.
enum class accounts_close { later_file, first_file };

void close_broker_accounts(std::ostream& out, accounts_close form)
{
    plain_line(out, form == accounts_close::first_file ? "</broker_accounts> " : "</broker_accounts>");
}

// The root's opening line and the portfolio's own fields, the region only when there is one.
void write_header(std::ostream& out, const portfolio_header& header)
{
    plain_line(out, "<portfolio>");
    text_line(out, "user_name", header.user_name);
    text_line(out, "email", header.email);
    text_line(out, "email_account_host", header.email_account_host);
    text_line(out, "email_account_userid", header.email_account_userid);
    if (!header.region.empty())
        text_line(out, "region", header.region);
    text_line(out, "telephone_number", header.telephone_number);
    plain_line(out, " <creation_time> " + record_number_text(header.creation_time, 12) +
                        " </creation_time>");
    text_line(out, "unique_id", header.unique_id);
}

} // namespace

void portfolio_file::write(const portfolio& item, std::ostream& out)
{
    const std::locale before = out.imbue(std::locale::classic());
    const std::streamsize precision = out.precision(12);
    write_header(out, item.header);
    plain_line(out, "<trades>");
    for (const auto& t : item.trades)
        t->write_tagged_text(out);
    plain_line(out, "</trades>");
    plain_line(out, "<alarms>");
    plain_line(out, "</alarms>");
    plain_line(out, "<broker_accounts> ");
    for (const auto& account : item.broker_accounts)
        account->write_tagged_text(out);
    close_broker_accounts(out, accounts_close::later_file);
    plain_line(out, "<analyzers>");
    for (const auto& a : item.analyzers) {
        out.precision(12);
        a->write_tagged_text(out);
    }
    plain_line(out, "</analyzers>");
    plain_line(out, "</portfolio>");
    out.precision(precision);
    out.imbue(before);
}

std::string portfolio_file::to_text(const portfolio& item)
{
    std::ostringstream out;
    write(item, out);
    return out.str();
}

void portfolio_file::write_first(const portfolio_header& header, const broker_account& account,
                                 std::ostream& out)
{
    const std::locale before = out.imbue(std::locale::classic());
    write_header(out, header);
    plain_line(out, "<broker_accounts> ");
    account.write_tagged_text(out);
    close_broker_accounts(out, accounts_close::first_file);
    plain_line(out, "</portfolio>");
    out.imbue(before);
}

std::vector<std::string> portfolio_file::read(portfolio& item, std::string_view raw)
{
    // Most files have no carriage return at all and are read in place.
    std::string without_returns;
    std::string_view text = raw;
    if (raw.find('\r') != std::string_view::npos) {
        without_returns.assign(raw);
        drop_returns_before_line_ends(without_returns);
        text = without_returns;
    }
    std::vector<std::string> losses;
    const line_finder lines(text);

    const element_offsets root = find_tagged_element(text, "portfolio");
    if (root.open_pos == std::string::npos)
        throw portfolio_file_error("no portfolio record");
    if (root.close_pos == std::string::npos)
        losses.push_back(lines.at(text.size()) + ": the portfolio record is not closed");

    // The portfolio's own fields stand before its sections; the records inside the sections
    // carry fields of the same names (creation_time, unique_id), which must not stand in.
    // Each section's tag is looked for only before the earliest found so far.
    std::size_t header_end = text.size();
    for (const std::string_view tag : {"<trades>", "<alarms>", "<broker_accounts>", "<analyzers>"})
        header_end = std::min(header_end, find_text(text.substr(0, header_end), tag, root.open_pos));
    const std::string_view header = text.substr(0, header_end);
    const auto field = [&](std::string_view tag) {
        return unescape_tagged_text(tagged_value(header, tag));
    };
    if (find_tagged_element(header, "user_name").open_pos == std::string::npos)
        losses.push_back(lines.at(root.open_pos) + ": user_name is missing");
    item.header.user_name = field("user_name");
    item.header.email = field("email");
    item.header.email_account_host = field("email_account_host");
    item.header.email_account_userid = field("email_account_userid");
    item.header.telephone_number = field("telephone_number");
    item.header.unique_id = field("unique_id");
    item.header.creation_time = string_to_double(tagged_value(header, "creation_time"));

    const section accounts = read_section(text, "broker_accounts", lines, losses);
    item.broker_accounts.clear();
    // The on-line details the file never holds come from the installation's settings.
    const broker_account_defaults defaults = read_broker_account_defaults(item.context.install_dir);
    scan_records(accounts, "broker_account", lines, [&](std::string_view record, const record_place& where) {
        auto account = std::make_unique<broker_account>(defaults);
        try {
            account->read_tagged_text(record);
        } catch (const std::exception& e) {
            losses.push_back(where.name() + ": a broker_account record cannot be read: " + e.what());
            return;
        }
        item.broker_accounts.push_back(std::move(account));
    }, losses);

    const section trades = read_section(text, "trades", lines, losses);
    item.trades.clear();
    scan_records(trades, "composite_trade", lines, [&](std::string_view record, const record_place& where) {
        try {
            auto composite = std::make_unique<composite_trade>();
            composite->read_tagged_text(record);
            // An open trade holding nothing (booked by an Execute without legs) would be
            // listed nowhere and reached by no command; the backup keeps its text.
            if (composite->get_num_trades() == 0) {
                losses.push_back(where.name() + ": a composite_trade without legs is left out: "
                                 "it holds no position");
                return;
            }
            item.trades.push_back(std::move(composite));
        } catch (const std::exception& e) {
            losses.push_back(where.name() + ": a composite_trade record cannot be read: " + e.what());
        }
    }, losses);

    const section analysers = read_section(text, "analyzers", lines, losses);
    item.analyzers.clear();
    scan_records(analysers, "stochastic", lines, [&](std::string_view record, const record_place& where) {
        auto made = std::make_unique<stochastic_analyzer>();
        if (!made->read_tagged_text(record)) {
            losses.push_back(where.name() + ": a stochastic record cannot be read");
            return;
        }
        std::unique_ptr<analyzer> a = std::move(made);
        portfolio::loaded_icons icons;
        try {
            icons = item.load_icons(*a);
        } catch (const std::exception& e) {
            // The pictures are the analyser's output, not the file's: the analyser is kept
            // without them.
            log_error("Portfolio : picture of analyser " + a->get_unique_id() +
                      " cannot be read : " + e.what());
        }
        item.adopt_analyzer(std::move(a), std::move(icons));
    }, losses);

    item.default_account_index = item.broker_accounts.empty() ? -1 : 0;
    return losses;
}

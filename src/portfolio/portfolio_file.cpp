#include "portfolio/portfolio_file.h"

#include <algorithm>
#include <functional>
#include <iterator>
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
#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/trade.h"
#include "trades/trade_identity.h"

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

} // namespace

// The reading's own types, which portfolio_file::reading holds: outside the anonymous namespace,
// since a class of external linkage must not hold members of a type only this file sees.
namespace portfolio_file_parts {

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
// section whose closing tag is missing is read up to what follows it, and named as a loss.
struct section {
    bool present = false;
    std::string_view content;
    std::size_t offset = 0;
};

} // namespace portfolio_file_parts

namespace {

using portfolio_file_parts::line_finder;
using portfolio_file_parts::section;

section read_section(std::string_view text, std::string_view tag, const line_finder& lines,
                     std::vector<std::string>& losses, std::size_t from = 0)
{
    section s;
    // Looked for after the section written before it, so that the records before are not
    // searched through again; a file in another order is searched from its start.
    element_offsets at = find_tagged_element(text, tag, from);
    if (at.open_pos == std::string::npos && from != 0)
        at = find_tagged_element(text, tag);
    if (at.open_pos == std::string::npos)
        return s;
    s.present = true;
    s.offset = at.open_pos + tag.size() + 2;
    if (at.close_pos != std::string::npos) {
        s.content = tagged_element_raw_view(text, at, tag);
        return s;
    }
    losses.push_back(lines.at(at.open_pos) + ": section " + std::string(tag) + " is not closed");
    // It runs to the start of whatever follows it: another section or the portfolio's close.
    std::size_t end = text.size();
    for (const std::string_view next :
         {"<trades>", "<alarms>", "<broker_accounts>", "<analyzers>", "</portfolio>"})
        end = std::min(end, find_text(text.substr(0, end), next, s.offset));
    s.content = text.substr(s.offset, end - s.offset);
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

// Where the line holding `from` ends: past the blanks and the line end that follow, when only
// blanks follow; else `from`.
std::size_t past_line_end(std::string_view text, std::size_t from)
{
    const std::size_t after = text.find_first_not_of(" \t", from);
    if (after != std::string_view::npos && text[after] == '\n')
        return after + 1;
    return after == std::string_view::npos ? text.size() : from;
}

// Kept bytes end their line, to be written back before what follows them. Those that end in a
// carriage return are written back as they are: with a line end after it, the next reading
// would take the return for part of that line end and drop it, and the kept text would change
// at every save.
void end_kept_line(std::string& bytes)
{
    if (!bytes.ends_with('\n') && !bytes.ends_with('\r'))
        bytes += '\n';
}

// Keeps text of a section that stands outside every record, when it is more than blanks: the
// lines of a record whose opening line is lost, which no reader takes.
void keep_stray_text(std::string_view content, std::size_t from, std::size_t to,
                     const section& in, const line_finder& lines, std::string_view tag,
                     std::vector<std::string>& losses, std::vector<std::string>& kept)
{
    const std::string_view gap = content.substr(from, to - from);
    const std::size_t first = gap.find_first_not_of(" \t\n");
    if (first == std::string_view::npos)
        return;
    losses.push_back(lines.at(in.offset + from + first) + ": text in section " +
                     std::string(tag) + " that is no whole record (its opening line is lost)");
    // From the start of the line where the text begins.
    const std::size_t line_start = gap.rfind('\n', first);
    std::string bytes(gap.substr(line_start == std::string_view::npos ? 0 : line_start + 1));
    end_kept_line(bytes);
    kept.push_back(std::move(bytes));
}

// An opening or closing tag of a record's name, found by the name and its ">" that both end
// with, so that a record is passed over once to find where it ends.
struct record_tag {
    std::size_t at = std::string_view::npos;  // of its "<"
    bool closing = false;
};

// The first opening or closing tag whose name ends `name_end` (the name and ">") at or after
// `from`.
record_tag next_record_tag(std::string_view content, std::string_view name_end, std::size_t from)
{
    for (std::size_t h = find_text(content, name_end, from); h != std::string_view::npos;
         h = find_text(content, name_end, h + 1)) {
        if (h >= 2 && content[h - 2] == '<' && content[h - 1] == '/')
            return {h - 2, true};
        if (h >= 1 && content[h - 1] == '<')
            return {h - 1, false};
    }
    return {};
}

// The first opening tag at or after `from`, closing tags before it passed.
std::size_t next_record_opening(std::string_view content, std::string_view name_end, std::size_t from)
{
    record_tag t = next_record_tag(content, name_end, from);
    while (t.closing)
        t = next_record_tag(content, name_end, t.at + name_end.size() + 2);
    return t.at;
}

// Calls read(content, where) for every record of that tag in the section, the content a view
// into the text and `where` the record's place; read answers whether it took the record. A
// record ends at its closing tag only when that stands before the next record's start: a
// record that is not closed never takes in the next one. Each record not taken (not closed,
// or refused by read, which names the loss) goes to `kept` as its bytes stand in the file, and
// so does text between records that is more than blanks. Records not closed go after the rest:
// kept text is written back together after the records read, and an open record followed by
// text holding a closing tag (the tail of a record whose opening line is lost) would take it
// in and read as a record the file never held.
template <class Read>
void scan_records(const section& in, std::string_view tag, std::string_view section_tag,
                  const line_finder& lines, Read read, std::vector<std::string>& losses,
                  std::vector<std::string>& kept)
{
    const std::string_view content = in.content;
    const std::string name_end = std::string(tag) + ">";
    const std::size_t opening_size = name_end.size() + 1;
    const std::size_t closing_size = name_end.size() + 2;
    std::size_t open = next_record_opening(content, name_end, 0);
    keep_stray_text(content, 0, std::min(open, content.size()), in, lines, section_tag, losses,
                    kept);
    std::vector<std::string> not_closed;
    while (open != std::string_view::npos) {
        // The record's closing tag, unless the next record opens first.
        const record_tag first = next_record_tag(content, name_end, open + opening_size);
        const std::size_t close = first.closing ? first.at : std::string_view::npos;
        const std::size_t next =
            first.closing ? next_record_opening(content, name_end, close + closing_size) : first.at;
        const std::size_t limit = next == std::string_view::npos ? content.size() : next;
        const record_place where(lines, in.offset + open);
        std::size_t end = limit;
        bool taken = false;
        if (close == std::string_view::npos) {
            losses.push_back(where.name() + ": a " + std::string(tag) + " record is not closed");
        } else {
            const std::size_t body = open + opening_size;
            taken = read(content.substr(body, close - body), where);
            end = past_line_end(content, close + closing_size);
        }
        if (!taken) {
            std::string bytes(content.substr(open, end - open));
            end_kept_line(bytes);
            (close == std::string_view::npos ? not_closed : kept).push_back(std::move(bytes));
        }
        keep_stray_text(content, end, limit, in, lines, section_tag, losses, kept);
        open = next;
    }
    std::move(not_closed.begin(), not_closed.end(), std::back_inserter(kept));
}

// The close of the broker_accounts section. A new portfolio's first file has always carried a
// blank after the tag, and a later file none; both read alike, and each file keeps its bytes.
enum class accounts_close { later_file, first_file };

void close_broker_accounts(std::ostream& out, accounts_close form)
{
    plain_line(out, form == accounts_close::first_file ? "</broker_accounts> " : "</broker_accounts>");
}

// The records the reader did not take, as they stood in the file.
void write_kept(std::ostream& out, const std::vector<std::string>& records)
{
    for (const std::string& bytes : records)
        out << bytes;
    out << std::flush;
}

// The root's opening line and the portfolio's own fields, the region only when there is one
// and no line the file read had not.
void write_header(std::ostream& out, const portfolio_header& header)
{
    const auto& absent = header.lines_not_in_file;
    const auto text = [&](std::string_view tag, const std::string& value) {
        if (std::find(absent.begin(), absent.end(), tag) == absent.end())
            text_line(out, tag, value);
    };
    plain_line(out, "<portfolio>");
    text("user_name", header.user_name);
    text("email", header.email);
    text("email_account_host", header.email_account_host);
    text("email_account_userid", header.email_account_userid);
    if (!header.region.empty())
        text_line(out, "region", header.region);
    text("telephone_number", header.telephone_number);
    if (std::find(absent.begin(), absent.end(), "creation_time") == absent.end())
        plain_line(out, " <creation_time> " + record_number_text(header.creation_time, 12) +
                            " </creation_time>");
    text("unique_id", header.unique_id);
}

// A damaged line of the portfolio's own: where it stands in the header's text (its start for a
// line that is not there at all), and what is wrong there.
struct header_damage {
    std::size_t at;
    std::string what;
};

// Fills the portfolio's own fields from the lines before its sections (one a line: a line that
// is not closed ends there, and the lines after it are read); gives each line that is cut
// short, not closed or without its opening tag, which cannot be written back as it stood. A
// line the file never held (older and hand-made files) is left out again.
std::vector<header_damage> read_header_fields(const record_reader& header,
                                              portfolio_header& fields)
{
    std::vector<std::string_view> damaged = header.missing({});
    std::vector<std::string>& absent = fields.lines_not_in_file;
    absent.clear();
    for (const std::string_view tag : {"user_name", "email", "email_account_host",
                                       "email_account_userid", "telephone_number",
                                       "creation_time", "unique_id"}) {
        const auto named = [&] {
            return std::find(damaged.begin(), damaged.end(), tag) != damaged.end();
        };
        if (header.opens(tag) || tag == "user_name") {
            if (!header.optional_whole(tag, damaged) && tag == "user_name" && !named())
                damaged.push_back(tag);
            continue;
        }
        // A line whose opening tag is lost is damaged, not absent.
        if (named())
            continue;
        absent.emplace_back(tag);
        log_error("Portfolio : " + header.text("user_name") + " : its file has no " +
                  std::string(tag) + " line; a rewrite leaves it out");
    }
    fields.user_name = header.text("user_name");
    fields.email = header.text("email");
    fields.email_account_host = header.text("email_account_host");
    fields.email_account_userid = header.text("email_account_userid");
    fields.telephone_number = header.text("telephone_number");
    fields.unique_id = header.text("unique_id");
    fields.creation_time = header.number("creation_time");
    std::vector<header_damage> found;
    for (const std::string_view tag : damaged) {
        const std::size_t at = header.offset_of(tag);
        const std::string lack = "the portfolio's own lines lack " + std::string(tag);
        if (at == std::string_view::npos)
            found.push_back({0, lack + " (there is no " + std::string(tag) + " line)"});
        else if (!header.opens(tag))
            found.push_back({at, lack + " (its line has lost its opening tag)"});
        else if (!header.has(tag))
            found.push_back({at, lack + " (its line is not closed)"});
        else
            found.push_back({at, lack + " (its value holds a closing tag)"});
    }
    return found;
}

} // namespace

void portfolio_file::write(const portfolio& item, std::ostream& out)
{
    const std::locale before = out.imbue(std::locale::classic());
    const std::streamsize precision = out.precision(12);
    write_header(out, item.header);
    plain_line(out, "<trades>");
    const portfolio::records_as_read& kept = item.kept_as_read;
    for (const auto& t : item.trades)
        t->write_tagged_text(out);
    write_kept(out, kept.trades);
    plain_line(out, "</trades>");
    out << "<alarms>" << kept.alarms << "</alarms>\n" << std::flush;
    plain_line(out, "<broker_accounts> ");
    for (const auto& account : item.broker_accounts)
        account->write_tagged_text(out);
    write_kept(out, kept.broker_accounts);
    close_broker_accounts(out, accounts_close::later_file);
    plain_line(out, "<analyzers>");
    for (const auto& a : item.analyzers) {
        out.precision(12);
        a->write_tagged_text(out);
    }
    write_kept(out, kept.analysers);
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

// The state of one reading. Damage the writer cannot keep in place (the portfolio's own lines,
// a section whose opening line is lost) leaves the file as it was: it is never rewritten with
// less.
struct portfolio_file::reading {
    reading(portfolio& filled, std::string_view whole) : item(filled), text(whole), lines(whole) {}

    // Named as a loss, and the file is not rewritten.
    void keep_file(std::size_t at, const std::string& what)
    {
        losses.push_back(lines.at(at) + ": " + what + "; the file is not rewritten");
        refusals.push_back(lines.at(at) + ": " + what);
    }
    // A section without its opening line whose closing tag is there holds records no reader
    // reaches.
    void check_opening(bool present, std::string_view tag)
    {
        if (present)
            return;
        const std::string closing = "</" + std::string(tag) + ">";
        if (const std::size_t at = find_text(text, closing); at != std::string_view::npos)
            keep_file(at, "section " + std::string(tag) + " has lost its opening line");
    }
    // Where a section read ends, `otherwise` when it is not there.
    static std::size_t end_of(const section& s, std::size_t otherwise)
    {
        return s.present ? s.offset + s.content.size() : otherwise;
    }

    portfolio& item;
    std::string_view text;
    line_finder lines;
    std::vector<std::string> losses;
    // The damage for which the file is not rewritten.
    std::vector<std::string> refusals;
    element_offsets root;
    // Where the portfolio's own lines end: the first section's start.
    std::size_t header_end = 0;
    section trades;
    section accounts;
};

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
    reading r(item, text);
    r.root = find_tagged_element(text, "portfolio");
    if (r.root.open_pos == std::string::npos)
        throw portfolio_file_error("no portfolio record");
    if (r.root.close_pos == std::string::npos)
        r.losses.push_back(r.lines.at(text.size()) + ": the portfolio record is not closed");
    item.kept_as_read = {};
    read_header(r);
    r.trades = read_section(text, "trades", r.lines, r.losses, r.header_end);
    r.accounts = read_section(text, "broker_accounts", r.lines, r.losses,
                              reading::end_of(r.trades, r.header_end));
    read_accounts(r);
    read_trades(r);
    read_alarms(r);
    read_analysers(r);
    check_kept_text(r);
    item.rewrite_refusals = std::move(r.refusals);
    item.default_account_index = item.broker_accounts.empty() ? -1 : 0;
    return std::move(r.losses);
}

void portfolio_file::read_header(reading& r)
{
    // The portfolio's own fields stand before its sections; the records inside the sections
    // carry fields of the same names (creation_time, unique_id), which must not stand in.
    // Each section's tag is looked for only before the earliest found so far.
    const std::string_view text = r.text;
    std::size_t end = std::min(text.size(), r.root.close_pos);
    for (const std::string_view tag : {"<trades>", "<alarms>", "<broker_accounts>", "<analyzers>"})
        end = std::min(end, find_text(text.substr(0, end), tag, r.root.open_pos));
    r.header_end = end;
    const std::size_t start = r.root.open_pos + std::string_view("<portfolio>").size();
    const record_reader header(text.substr(start, end - start),
                               record_reader::unclosed::ends_with_line);
    for (const header_damage& d : read_header_fields(header, r.item.header))
        r.keep_file(start + d.at, d.what);
}

void portfolio_file::read_accounts(reading& r)
{
    r.check_opening(r.accounts.present, "broker_accounts");
    portfolio& item = r.item;
    item.broker_accounts.clear();
    // The on-line details the file never holds come from the installation's settings.
    const broker_account_defaults defaults = read_broker_account_defaults(item.context.install_dir);
    const auto read = [&](std::string_view record, const record_place& where) {
        auto account = std::make_unique<broker_account>(defaults);
        try {
            account->read_tagged_text(record);
        } catch (const std::exception& e) {
            r.losses.push_back(where.name() + ": a broker_account record cannot be read: " + e.what());
            return false;
        }
        item.broker_accounts.push_back(std::move(account));
        return true;
    };
    scan_records(r.accounts, "broker_account", "broker_accounts", r.lines, read, r.losses,
                 item.kept_as_read.broker_accounts);
}

void portfolio_file::read_trades(reading& r)
{
    r.check_opening(r.trades.present, "trades");
    portfolio& item = r.item;
    item.trades.clear();
    const auto read = [&](std::string_view record, const record_place& where) {
        try {
            auto composite = std::make_unique<composite_trade>(from_record);
            composite->read_tagged_text(record);
            // An open trade holding nothing (booked by an Execute without legs) would be
            // listed nowhere and reached by no command; the file keeps its text.
            if (composite->get_num_trades() == 0) {
                r.losses.push_back(where.name() + ": a composite_trade without legs is left out: "
                                   "it holds no position");
                return false;
            }
            item.trades.push_back(std::move(composite));
            return true;
        } catch (const std::exception& e) {
            r.losses.push_back(where.name() + ": a composite_trade record cannot be read: " + e.what());
            return false;
        }
    };
    scan_records(r.trades, "composite_trade", "trades", r.lines, read, r.losses,
                 item.kept_as_read.trades);
}

void portfolio_file::read_alarms(reading& r)
{
    // Nothing reads alarms: whatever the section holds is written back as it stands. It stands
    // between the trades and the accounts.
    const element_offsets alarms =
        find_tagged_element(r.text, "alarms", reading::end_of(r.trades, r.header_end));
    if (alarms.found())
        r.item.kept_as_read.alarms = tagged_element_raw_view(r.text, alarms, "alarms");
    else
        r.check_opening(alarms.open_pos != std::string::npos, "alarms");
}

void portfolio_file::read_analysers(reading& r)
{
    const section analysers =
        read_section(r.text, "analyzers", r.lines, r.losses,
                     reading::end_of(r.accounts, reading::end_of(r.trades, r.header_end)));
    r.check_opening(analysers.present, "analyzers");
    portfolio& item = r.item;
    item.analyzers.clear();
    const auto read = [&](std::string_view record, const record_place& where) {
        auto made = std::make_unique<stochastic_analyzer>();
        if (const std::string refused = made->read_record(record); !refused.empty()) {
            r.losses.push_back(where.name() + ": a stochastic record cannot be read: " + refused);
            return false;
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
        return true;
    };
    scan_records(analysers, "stochastic", "analyzers", r.lines, read, r.losses,
                 item.kept_as_read.analysers);
}

void portfolio_file::check_kept_text(reading& r)
{
    // Text kept as it stood that holds the file's own tags would, written back, move where
    // the next read finds a section: such a file is left as it was.
    const auto holds_file_tags = [](std::string_view bytes) {
        for (const std::string_view tag : {"portfolio>", "trades>", "alarms>", "broker_accounts>", "analyzers>"})
            for (const std::string_view lead : {"<", "</"})
                if (find_text(bytes, std::string(lead) + std::string(tag)) != std::string_view::npos)
                    return true;
        return false;
    };
    const portfolio::records_as_read& kept = r.item.kept_as_read;
    bool structural = holds_file_tags(kept.alarms);
    for (const auto* list : {&kept.trades, &kept.broker_accounts, &kept.analysers})
        for (const std::string& bytes : *list)
            structural = structural || holds_file_tags(bytes);
    if (structural)
        r.keep_file(r.root.open_pos, "a damaged part holds the file's own tags");
}

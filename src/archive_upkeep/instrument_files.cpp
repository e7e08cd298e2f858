/*
 * Creates the set of text files that describes one instrument in its archive folder, and tells
 * whether a folder already has such files. The two create functions differ in where the subgroup,
 * name and type come from; both pack them into one identity and hand it to write_file_set. That
 * builds each text in memory and passes it to the folder's shared writes, which are committed once
 * at the end. The description and information files are written anew on each run, while price and
 * company files with content are left alone.
 */
#include "archive_upkeep/instrument_files.h"
#include "platform/files.h"

#include <array>
#include <cerrno>
#include <mutex>
#include <string_view>

#include "archive/eod_file.h"
#include "archive/archive_folder.h"
#include "platform/data_path.h"
#include "platform/folders.h"
#include "text/file_text.h"
#include "market/market_tables.h"

namespace {

// The order here is the order of the elements in the company file. The array size must follow the
// list: a name too many does not compile, but a name removed without lowering 50 leaves an empty
// entry, which company_template would write as "<> </>".
constexpr std::array<std::string_view, 50> company_fields = {
    "sector", "main_products", "base_country", "other_countries", "sales", "order_book",
    "inventory", "taxes_paid", "govt_subsidy", "nett_profit_after_tax", "assets_tangible",
    "assets_intangible", "total_liabilities", "exceptional_items", "auditors_employed",
    "consultants_are_auditors", "lawsuits", "newsfile", "derivatives", "main_shareholders",
    "subsidiaries", "rivals", "alliances", "lobbyists", "cross_employment", "donations", "ceo",
    "ceo_salary", "chairman", "chairman_salary", "directors", "director_dealings",
    "director_share_options", "managers", "workers", "strikes", "spending",
    "charitable_donations", "ethical_index", "green_index", "defence_links", "tobacco_links",
    "patent_piracy", "repression_links", "union_bashing", "eco_damage", "genetic_links",
    "child_labour", "animal_cruelty", "abuse_of_MAI"};

// Mostly references, so the strings given must outlive the identity; both create functions build
// it inside the call that uses it.
struct instrument_identity {
    const std::string& symbol;
    const std::string& market;
    const std::string& subgroup;
    const std::string& name;
    std::string_view type;
    const std::string& basic_info;
    // The Multiple Stock Files Creator indents the identity lines of two files by one blank.
    std::string_view indent;
};

// "<tag> value </tag>" and a line end.
void append_element(std::string& out, std::string_view indent, std::string_view tag,
                    std::string_view value)
{
    out.append(indent).append("<").append(tag).append("> ").append(value);
    out.append(" </").append(tag).append(">\n");
}

// The indent goes on the five identity lines only, not on the price, news and company lines below
// them. The .info and .cpy names must match those write_file_set gives the files. The names with
// an asterisk are written as they stand, as patterns for many files.
std::string entity_description(const instrument_identity& id)
{
    std::string text = "<traded_entity>\n";
    append_element(text, id.indent, "type", id.type);
    append_element(text, id.indent, "symbol", id.symbol);
    append_element(text, id.indent, "market", id.market);
    append_element(text, id.indent, "market_subgroup", id.subgroup);
    append_element(text, id.indent, "setup_info", id.symbol + ".info");
    text.append("<price_data>\n");
    append_element(text, "", "end_of_day", id.symbol + ".eod");
    append_element(text, "", "intra_day", id.symbol + "_*.intra");
    text.append("</price_data>\n");
    append_element(text, "", "news_files", id.symbol + "_*.news");
    append_element(text, "", "cpy_report", id.symbol + "_*.report");
    append_element(text, "", "cpy_info", id.symbol + ".cpy");
    text.append("</traded_entity>\n");
    return text;
}

// The identity lines shared by the company template and the information file.
void append_identity(std::string& text, const instrument_identity& id)
{
    append_element(text, "", "name", id.name);
    append_element(text, "", "symbol", id.symbol);
    append_element(text, "", "market", id.market);
    append_element(text, "", "market_subgroup", id.subgroup);
}

// Each field gets an opening and a closing tag with one blank between, such as "<sector>
// </sector>", ready to be filled in by hand or by later code.
std::string company_template(const instrument_identity& id)
{
    std::string text = "<cpy>\n";
    append_identity(text, id);
    for (const std::string_view field : company_fields)
        text.append("<").append(field).append("> </").append(field).append(">\n");
    text.append("</cpy>\n");
    return text;
}

std::string information_file(const instrument_identity& id)
{
    std::string text = "<t_ent_info>\n";
    append_identity(text, id);
    text.append("<basic_info> ").append(id.basic_info).append(" </basic_info>\n");
    text.append("</t_ent_info>");
    // Unlike the other texts built here, this one ends without a line end.
    return text;
}

// A file that holds nothing but blanks has nothing to keep.
bool holds_content(const std::string& path)
{
    // Stays false for a file of no bytes or of line ends alone, so write_file_set puts a fresh
    // header or template in its place.
    bool content = false;
    with_file_bytes(path, [&](std::string_view bytes) {
        content = !bytes.empty() && bytes.find_first_not_of(" \t\r\n\v\f") != std::string::npos;
    });
    return content;
}

bool write_file_set(const archive_location& archive, const instrument_identity& id,
                    unwritten_files* unwritten)
{
    const std::string folder =
        instrument_archive_folder(archive, id.symbol, id.market, id.subgroup);
    // This refusal adds nothing to the list, so a false answer can come with no entry in
    // `unwritten`.
    if (folder.empty())
        return false;
    if (!make_instrument_folder(folder)) {
        if (unwritten != nullptr)
            unwritten->push_back({folder, platform::system_reason(errno)});
        return false;
    }
    // Every file is attempted, whatever became of the one before; the files take their places
    // together.
    bool complete = true;
    rewrite_folder_files(folder, unwritten, [&](share_file_writes& writes) {
        complete = rewrite_archive_file(writes, folder + id.symbol + ".t_ent",
                                        entity_description(id), unwritten);
        const std::string eod_path = folder + eod_file_name(id.symbol);
        // Stored price rows must survive a second run, so the header block is written only where
        // there is nothing to lose. The write stands left of && because the right order matters:
        // with `complete` first, an earlier failure would skip it.
        if (!holds_content(eod_path))
            complete = rewrite_archive_file(writes, eod_path,
                                            eod_header_block(id.symbol, id.market, id.indent),
                                            unwritten) &&
                       complete;
        const std::string company_path = folder + id.symbol + ".cpy";
        if (!holds_content(company_path))
            complete =
                rewrite_archive_file(writes, company_path, company_template(id), unwritten) &&
                complete;
        complete = rewrite_archive_file(writes, folder + id.symbol + ".info",
                                        information_file(id), unwritten) &&
                   complete;
        // Failures of the commit are gathered apart and then appended, so the entries the writes
        // above added stay in the list.
        unwritten_files not_renamed;
        if (!commit_archive_files(writes, &not_renamed))
            complete = false;
        if (unwritten != nullptr)
            unwritten->insert(unwritten->end(), not_renamed.begin(), not_renamed.end());
        return 0;
    });
    return complete;
}

std::string_view instrument_type(const std::string& symbol, const std::string& market)
{
    // The symbol is tested before the market, so "^FTSE" on LIFFE is an INDEX, not an OPTION. The
    // comparisons are exact, case included.
    if (symbol == "^DJI" || symbol == "^FTSE" || symbol == "^NDX" || symbol == "STOXX50E")
        return "INDEX";
    if (market == "LIFFE")
        return "OPTION";
    return "EQUITY";
}

} // namespace

bool create_traded_entity_archive_files(const archive_location& archive, const std::string& symbol,
                                        const std::string& market, const std::string& basic_info,
                                        unwritten_files* unwritten)
{
    // Subgroup and name are taken in one read of the tables and kept in a local pair, which the
    // identity then refers to.
    const auto [subgroup, name] = archive.tables.read([&](const market_info& m) {
        return std::pair(m.get_market_subgroup(symbol, market), m.get_company_name(symbol, market));
    });
    return write_file_set(
        archive, {symbol, market, subgroup, name, instrument_type(symbol, market), basic_info, ""},
        unwritten);
}

bool create_equity_archive_files(const archive_location& archive, const std::string& symbol,
                                 const std::string& market, const std::string& market_subgroup,
                                 const std::string& company_name)
{
    // The identity keeps a reference to a string, so a named one is needed where there is no text
    // to give.
    static const std::string no_basic_info;
    // The type is fixed here, without asking instrument_type, and with no list passed a failure
    // shows only in the answer.
    return write_file_set(
        archive, {symbol, market, market_subgroup, company_name, "EQUITY", no_basic_info, " "},
        nullptr);
}

bool holds_instrument_files(const std::string& folder, const std::string& symbol)
{
    // Either file is enough, but price or company files alone are not. The folder must end with
    // its separator, as the names are joined straight on; the empty test keeps a bare file name
    // from being looked up in the working directory.
    return !folder.empty() && (platform::file_exists(folder + symbol + ".t_ent") ||
                               platform::file_exists(folder + symbol + ".info"));
}

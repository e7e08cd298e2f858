#include "trades/composite_record.h"

#include <ostream>

#include "runtime/logs.h"
#include "text/tagged_text.h"
#include "trades/composite_trade.h"
#include "trades/leg_copy.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/trade_leg.h"

namespace {

// The leg an element of the list holds, read from its content; null for a leg of a kind this
// program does not know, which is passed over. An element that holds nothing whole, a leg cut
// short or a line of it with no opening refuses the whole trade rather than read it with the
// leg left out or its missing lines as figures.
std::unique_ptr<trade> read_leg(std::string_view element)
{
    // As written: one leg's record of a kind this program knows, with blanks around it. Its
    // content is read as it stands, the element not indexed first; a second record or a lost
    // tag inside it is a closing tag standing alone in that content, which refuses the leg.
    const std::size_t first = element.find_first_not_of(" \t\r\n");
    const std::size_t last = element.find_last_not_of(" \t\r\n");
    if (first != std::string_view::npos && element[first] == '<' && element[last] == '>') {
        const std::string_view record = element.substr(first, last + 1 - first);
        for (const trade_kind kind :
             {trade_kind::stock, trade_kind::cfd, trade_kind::spread_bet, trade_kind::option}) {
            const std::string_view tag = trade_kind_element(kind);
            if (record.size() < 2 * tag.size() + 5 || record.compare(1, tag.size(), tag) != 0 ||
                record[tag.size() + 1] != '>' || !record.ends_with('>') ||
                record.compare(record.size() - tag.size() - 3, 2, "</") != 0 ||
                record.compare(record.size() - tag.size() - 1, tag.size(), tag) != 0)
                continue;
            auto leg = leg_to_read(kind);
            leg->read_tagged_text(record.substr(tag.size() + 2, record.size() - 2 * tag.size() - 5));
            return leg;
        }
    }
    const record_reader in(element);
    refuse_if_missing("a leg's element", in.missing({}));
    // An element whose closing tag is lost runs on to the next one's and holds it.
    if (in.size() > 1)
        throw damaged_record("composite_trade record: a leg's element is not closed");
    for (const trade_kind kind :
         {trade_kind::stock, trade_kind::cfd, trade_kind::spread_bet, trade_kind::option}) {
        const std::string_view tag = trade_kind_element(kind);
        if (!in.opens(tag))
            continue;
        if (!in.has(tag))
            throw damaged_record(std::string(tag) + " record is not closed");
        auto leg = leg_to_read(kind);
        leg->read_tagged_text(in.content(tag));
        return leg;
    }
    if (in.size() == 0)
        throw damaged_record("a leg's element holds no trade");
    return nullptr;
}

// The legs of the list, in order.
composite_trade::leg_list read_legs(std::string_view list)
{
    composite_trade::leg_list legs;
    const record_reader elements(list);
    refuse_if_missing("composite_trade record's list of legs", elements.missing({}));
    if (!elements.each("element", [&](std::string_view content) {
            if (auto leg = read_leg(content))
                legs.push_back(std::move(leg));
        }))
        throw damaged_record("composite_trade record: a leg's element is not closed");
    return legs;
}

} // namespace

void composite_record::write(const composite_trade& t, std::ostream& out)
{
    out.precision(12);
    record_writer record(out);
    const std::string_view root = trade_kind_element(trade_kind::composite);
    record.open(root, " ");
    record.text("id", t.id);
    record.text("composite_id", t.composite_id);
    record.text("pfolio_user_name", t.pfolio_user_name);
    record.text("symbol", t.symbol);
    record.text("market", t.market);
    record.flag("is_open", t.is_open);
    record.number("creation_time", t.creation_time, true);
    record.number("expiry_time", t.expiry_time);
    record.number("last_u_price", t.last_u_price);
    record.text("owner_pfolio_id", t.owner_pfolio_id);
    record.number("profit_made", t.profit_made);
    record.number("stop_loss", t.stop_loss);
    record.number("profit_target", t.profit_target);
    record.line(" <trade_>");
    for (const auto& leg : t.legs) {
        record.line("<element>");
        leg->write_tagged_text(out);
        record.line("</element> ");
    }
    record.line(" </trade_>");
    record.close(root);
}

void composite_record::read(composite_trade& t, std::string_view text)
{
    // Only the composite's own level is read: its legs carry lines of the same names (id,
    // creation_time, is_open, stop_loss), which must never stand in for its own.
    const record_reader record(record_content(text, trade_kind_element(trade_kind::composite)));
    std::vector<std::string_view> absent =
        record.missing({"id", "composite_id", "pfolio_user_name", "symbol", "market", "is_open",
                        "creation_time", "expiry_time", "last_u_price"});
    // The later lines are optional (older files lack them), but one that is there must be whole.
    const bool has_owner = record.optional_whole("owner_pfolio_id", absent);
    for (const std::string_view tag : {"profit_made", "stop_loss", "profit_target"})
        record.optional_whole(tag, absent);
    if (record.opens("trade_") && !record.has("trade_"))
        absent.push_back("trade_");
    refuse_if_missing("composite_trade record", absent);

    // The legs are read first, so that a refused record leaves the composite as it was.
    composite_trade::leg_list legs = read_legs(record.content("trade_"));

    t.id = record.text("id");
    t.composite_id = record.text("composite_id");
    t.pfolio_user_name = record.text("pfolio_user_name");
    t.symbol = record.text("symbol");
    t.market = record.text("market");
    t.is_open = record.flag("is_open");
    t.creation_time = record.number("creation_time");
    t.expiry_time = record.number("expiry_time");
    t.last_u_price = record.number("last_u_price");
    const std::string what = "composite_trade record " + t.id;
    if (has_owner)
        t.owner_pfolio_id = record.text("owner_pfolio_id");
    else
        log_error(what + " lacks owner_pfolio_id : read as none");
    t.profit_made = record.number_or("profit_made", t.profit_made, what);
    t.stop_loss = record.number_or("stop_loss", default_stop_loss, what);
    t.profit_target = record.number_or("profit_target", default_profit_target, what);

    for (auto& leg : legs)
        t.legs.push_back(std::move(leg));
    // The worth of the open legs at their last prices, as set_last_prices sums it.
    t.current_profit = 0;
    for (const auto& leg : t.legs)
        t.current_profit += leg->get_current_profit();
}

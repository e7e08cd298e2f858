#include "trades/composite_record.h"

#include <ostream>

#include "text/tagged_text.h"
#include "trades/composite_trade.h"
#include "trades/leg_copy.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/trade_leg.h"

namespace {

// A new leg of the first kind whose element the text holds, read from that element's content.
// A leg whose element is not closed was cut short: the whole trade is refused rather than read
// with the leg's missing lines as figures.
std::unique_ptr<trade> read_leg(std::string_view element)
{
    for (const trade_kind kind :
         {trade_kind::stock, trade_kind::cfd, trade_kind::spread_bet, trade_kind::option}) {
        const std::string_view tag = trade_kind_element(kind);
        const element_offsets at = find_tagged_element(element, tag);
        if (at.open_pos == std::string::npos)
            continue;
        if (at.close_pos == std::string::npos)
            throw damaged_record(std::string(tag) + " record is not closed");
        auto leg = new_leg_of_kind(kind);
        leg->read_tagged_text(tagged_element_raw_view(element, at, tag));
        return leg;
    }
    return nullptr;
}

// The composite's own lines: everything before its list of legs.
std::string_view own_part(std::string_view text)
{
    const std::size_t legs = std::min(text.find("<trade_>"), text.find("<element>"));
    return legs == std::string_view::npos ? text : text.substr(0, legs);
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
    const record_reader record(text);
    refuse_if_missing("composite_trade record",
                      record.missing({"id", "composite_id", "pfolio_user_name", "symbol", "market",
                                      "is_open", "creation_time", "expiry_time", "last_u_price"}));
    // The four later lines are optional, but one that is there must be whole.
    const record_reader own(own_part(text));
    constexpr std::string_view later_lines[] = {"owner_pfolio_id", "profit_made", "stop_loss",
                                                "profit_target"};
    for (const std::string_view tag : later_lines)
        if (find_tagged_element(own_part(text), tag).open_pos != std::string::npos)
            refuse_if_missing("composite_trade record", own.missing({tag}));
    if (const element_offsets list = find_tagged_element(text, "trade_");
        list.open_pos != std::string::npos && list.close_pos == std::string::npos)
        throw damaged_record("composite_trade record: its list of legs is not closed");

    // The legs are read first, so that a refused record leaves the composite as it was.
    composite_trade::leg_list legs;
    std::size_t position = 0;
    while (position != text.size()) {
        const element_offsets element = find_tagged_element(text, "element", position);
        if (element.open_pos == std::string::npos)
            break;
        const std::string_view content = tagged_element_raw_view(text, element, "element");
        // An element whose closing tag is missing runs on into the next one, or to the end.
        if (element.close_pos == std::string::npos ||
            content.find("<element>") != std::string_view::npos)
            throw damaged_record("composite_trade record: a leg's element is not closed");
        if (auto leg = read_leg(content))
            legs.push_back(std::move(leg));
        position = element.close_pos + 1;
    }

    t.id = record.text("id");
    t.composite_id = record.text("composite_id");
    t.pfolio_user_name = record.text("pfolio_user_name");
    t.symbol = record.text("symbol");
    t.market = record.text("market");
    t.is_open = record.flag("is_open");
    t.creation_time = record.number("creation_time");
    t.expiry_time = record.number("expiry_time");
    t.last_u_price = record.number("last_u_price");

    // The legs carry these tags too: a record without the composite's own lines must not take
    // a leg's realised profit or targets for the whole trade's.
    if (own.has("owner_pfolio_id"))
        t.owner_pfolio_id = own.text("owner_pfolio_id");
    if (own.has("profit_made"))
        t.profit_made = own.number("profit_made");
    if (own.has("stop_loss"))
        t.stop_loss = own.number("stop_loss");
    if (own.has("profit_target"))
        t.profit_target = own.number("profit_target");

    for (auto& leg : legs)
        t.legs.push_back(std::move(leg));
    // The worth of the open legs at their last prices, as set_last_prices sums it.
    t.current_profit = 0;
    for (const auto& leg : t.legs)
        t.current_profit += leg->get_current_profit();
}

#include "trades/composite_record.h"

#include <ostream>

#include "text/tagged_text.h"
#include "trades/cfd.h"
#include "trades/composite_trade.h"
#include "trades/option_trade.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"

namespace {

// A new leg of the first kind whose element the text holds, read from that element's content.
template <class Kind>
std::unique_ptr<trade> leg_of_kind(std::string_view element, std::string_view tag)
{
    const element_offsets at = find_tagged_element(element, tag);
    if (at.open_pos == std::string::npos)
        return nullptr;
    auto leg = std::make_unique<Kind>();
    leg->read_tagged_text(std::string_view(tagged_element_raw_content(element, at, tag)));
    return leg;
}

std::unique_ptr<trade> read_leg(std::string_view element)
{
    if (auto leg = leg_of_kind<stock_trade>(element, "stock_trade"))
        return leg;
    if (auto leg = leg_of_kind<CFD>(element, "CFD"))
        return leg;
    if (auto leg = leg_of_kind<spread_bet>(element, "spread_bet"))
        return leg;
    return leg_of_kind<option_trade>(element, "option_trade");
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
    record.open("composite_trade", " ");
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
    record.line("</composite_trade>");
}

void composite_record::read(composite_trade& t, std::string_view text)
{
    const record_reader record(text);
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
    const record_reader own(own_part(text));
    if (own.has("owner_pfolio_id"))
        t.owner_pfolio_id = own.text("owner_pfolio_id");
    if (own.has("profit_made"))
        t.profit_made = own.number("profit_made");
    if (own.has("stop_loss"))
        t.stop_loss = own.number("stop_loss");
    if (own.has("profit_target"))
        t.profit_target = own.number("profit_target");

    std::size_t position = 0;
    while (position != text.size()) {
        const element_offsets element = find_tagged_element(text, "element", position);
        if (!element.found())
            break;
        const std::string content = tagged_element_raw_content(text, element, "element");
        if (auto leg = read_leg(content))
            t.legs.push_back(std::move(leg));
        position = element.close_pos + 1;
    }
}

#pragma once
// The record of a composite trade, with each leg's own record nested in an "element":
//
//   <composite_trade>            (the root tag and one blank)
//    <id> ... </id>
//    <composite_id> ... </composite_id>
//    <pfolio_user_name> ... </pfolio_user_name>
//    <symbol> ... </symbol>
//    <market> ... </market>
//    <is_open> TRUE </is_open>
//    <creation_time> ... </creation_time>   (one more blank after the closing tag)
//    <expiry_time> ... </expiry_time>
//    <last_u_price> ... </last_u_price>
//    <owner_pfolio_id> ... </owner_pfolio_id>
//    <profit_made> ... </profit_made>
//    <stop_loss> ... </stop_loss>
//    <profit_target> ... </profit_target>
//    <trade_>
//   <element>
//   <stock_trade> ... </stock_trade>        (or CFD, spread_bet, option_trade)
//   </element>                              (one blank after it)
//    </trade_>
//   </composite_trade>
//
// All numbers at 12 significant digits, the legs' included. The four lines after
// last_u_price keep a closed trade's realised profit and the targets over a restart; files
// written before them read with the constructor's values (0, -1000, 0, "").
#include <iosfwd>
#include <string_view>

class composite_trade;

class composite_record {
public:
    static void write(const composite_trade& trade, std::ostream& out);
    // From the text of one composite_trade element. Each field is looked up from the start of
    // the text (the composite's own lines come first); a field the composite's lines lack is
    // taken from the first leg that has one, except the four later lines, which only the
    // composite's own part of the text can give. Legs are read from every "element" holding a
    // share trade, CFD, spread bet or option trade (looked for in that order) and appended;
    // an element holding none of them is skipped. A record cut short (a field of the first
    // nine found nowhere, a leg refused by its reader, an element or a later line not closed)
    // raises damaged_record and leaves the composite as it was.
    static void read(composite_trade& trade, std::string_view text);
};

#pragma once
// The ".pfl" file of a portfolio: tagged text, one element a line. The portfolio's own fields
// come first, then the sections "trades" (composite_trade records), "alarms" (always empty),
// "broker_accounts" and "analyzers" (stochastic records of finished analysers). The first
// file of a new portfolio has no trades, alarms or analysers, one broker account and a
// "region" line that nothing reads; both forms read alike. Both begin with the one header
// (portfolio_header): the region line is the only difference between their headers. First
// files written before the header was shared have their creation time line, ending in a blank,
// before the telephone number; the reader finds the fields in any order.
//
// Texts a user types are escaped ("&", "<", ">"), so a value can neither close its own field
// nor forge a later one; files written without escapes read the same.
//
// Reading checks what it reads. A text with no "portfolio" record at all is refused
// (portfolio_file_error). Each record is read at its own level only, and ends before the next
// record's start. Records that cannot be read back (not closed, or refused by their reader,
// such as a trade, leg, broker account or analyser lacking a line its writer writes that has
// no default, an analyser whose grid rows do not run over its slices, and a trade without
// legs, which holds no position) are left out of the portfolio
// and named in the losses; their bytes are kept and written back at the end of their section
// at every save, so a rewrite never drops them. So is whatever the alarms section holds.
// Damage the writer cannot keep in place (the portfolio's own lines cut short, a section whose
// opening line is lost) is named too and marks the file as not to be rewritten: the portfolio
// then refuses every change (portfolio.h). A section whose
// closing tag is missing is read to the end of the text and named.
#include <iosfwd>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "portfolio/portfolio_header.h"

class broker_account;
class portfolio;

class portfolio_file_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

class portfolio_file {
public:
    // The whole file; numbers with 12 significant digits, without the process locale.
    static void write(const portfolio& item, std::ostream& out);
    static std::string to_text(const portfolio& item);
    // Fills an empty portfolio from the whole text of a file; CR LF line ends are taken as
    // LF. Gives the losses (empty when everything was read). Raises portfolio_file_error when
    // the text holds no portfolio record.
    static std::vector<std::string> read(portfolio& item, std::string_view text);
    // A new portfolio's first file, with its one broker account.
    static void write_first(const portfolio_header& header, const broker_account& account,
                            std::ostream& out);

private:
    // One reading: the text, the portfolio it fills, the losses named and where the sections
    // stand.
    struct reading;
    // Each part of the file in the order read; each fills its part of the portfolio.
    static void read_header(reading& r);
    static void read_accounts(reading& r);
    static void read_trades(reading& r);
    static void read_alarms(reading& r);
    static void read_analysers(reading& r);
    // A file whose kept text holds its own tags is not rewritten.
    static void check_kept_text(reading& r);
};

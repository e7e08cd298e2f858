// The ".pfl" reader: any text is either refused as no portfolio or read, and what was read
// is written in a form that reads back with the same contents (with losses only when the
// text had them: refused records are kept as they stood), and from its first rewrite on to
// the very same bytes. A new portfolio's first file, made from the fuzzer's fields, reads back
// with those fields.
#include <algorithm>
#include <cmath>
#include <sstream>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "portfolio/portfolio.h"
#include "portfolio/portfolio_file.h"
#include "trades/broker_account.h"
#include "trades/broker_account_defaults.h"

namespace {

// Reads a written text back: it must be read, and with losses only when the text it was
// written from had them (a record the reader refused is written back as it stood, and is
// refused again); `source_lost` becomes whether this one had.
std::string rewritten(const std::string& source, const std::string& written, portfolio& into,
                      bool& source_lost)
{
    std::vector<std::string> losses;
    try {
        losses = portfolio_file::read(into, written);
    } catch (const portfolio_file_error& e) {
        FUZZ_CHECK(false, fuzz::shown(source) + " wrote " + fuzz::shown(written) + " refused: " + e.what());
    }
    FUZZ_CHECK(losses.empty() || source_lost,
               fuzz::shown(source) + " wrote " + fuzz::shown(written) +
                   " with losses: " + (losses.empty() ? std::string() : losses.front()));
    source_lost = !losses.empty();
    return portfolio_file::to_text(into);
}

void check_any_text(const std::string& text)
{
    portfolio first;
    bool lost = false;
    try {
        lost = !portfolio_file::read(first, text).empty();
    } catch (const portfolio_file_error&) {
        return;  // no portfolio record: refused, as promised
    }
    // A file whose damage a rewrite cannot keep in place is never rewritten.
    if (!first.file_rewritable())
        return;
    const std::string once = portfolio_file::to_text(first);
    portfolio second;
    const std::string twice = rewritten(text, once, second, lost);
    FUZZ_CHECK(second.get_user_name() == first.get_user_name() &&
                   second.get_unique_id() == first.get_unique_id() &&
                   second.get_trades().size() == first.get_trades().size() &&
                   second.get_broker_accounts().size() == first.get_broker_accounts().size() &&
                   second.get_analyzers().size() == first.get_analyzers().size(),
               fuzz::shown(text));
    // An analyser read from a damaged record may hold an empty fan, which is written in a
    // form of its own the first time, and records kept as they stood gather at the ends of
    // their sections; from the first rewrite on the file stays the same.
    portfolio third;
    const std::string thrice = rewritten(text, twice, third, lost);
    FUZZ_CHECK(twice == thrice, fuzz::shown(text) + " wrote " + fuzz::shown(twice) + " then " +
                                    fuzz::shown(thrice));
}

// Texts as a user types them: any bytes but carriage returns, without blanks at the ends
// (a field's value is read trimmed).
std::string field(FuzzedDataProvider& input)
{
    std::string text = input.ConsumeRandomLengthString(24);
    text.erase(std::remove(text.begin(), text.end(), '\r'), text.end());
    const auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\n'; };
    while (!text.empty() && blank(text.front()))
        text.erase(text.begin());
    while (!text.empty() && blank(text.back()))
        text.pop_back();
    return text;
}

void check_first_file(FuzzedDataProvider& input)
{
    portfolio_header fields;
    fields.user_name = field(input);
    fields.email = field(input);
    fields.email_account_host = field(input);
    fields.email_account_userid = field(input);
    fields.region = field(input);
    fields.telephone_number = field(input);
    fields.unique_id = field(input);
    fields.creation_time = input.ConsumeFloatingPointInRange<double>(0, 1e6);
    const broker_account account("MyBroker", fields.user_name, fields.telephone_number,
                                 fields.email, "MyDealer", "DEFAULT", broker_account_defaults{});
    std::ostringstream out;
    portfolio_file::write_first(fields, account, out);
    const std::string text = out.str();
    portfolio back;
    const auto losses = portfolio_file::read(back, text);
    const std::string where = fuzz::shown(text);
    FUZZ_CHECK(losses.empty(), where);
    FUZZ_CHECK(back.get_user_name() == fields.user_name && back.get_email() == fields.email &&
                   back.get_email_account_host() == fields.email_account_host &&
                   back.get_email_account_userid() == fields.email_account_userid &&
                   back.get_telephone_number() == fields.telephone_number &&
                   back.get_unique_id() == fields.unique_id,
               where);
    FUZZ_CHECK(std::abs(back.get_creation_time() - fields.creation_time) <=
                   1e-11 * std::max(1.0, fields.creation_time),
               where);
    FUZZ_CHECK(back.get_broker_accounts().size() == 1 && back.get_trades().empty() &&
                   back.get_broker_accounts().front()->get_owner_pfolio_name() == fields.user_name,
               where);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        check_first_file(input);
    else
        check_any_text(input.ConsumeRemainingBytesAsString());
    return 0;
}

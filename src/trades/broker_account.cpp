#include "trades/broker_account.h"

#include <ostream>

#include "text/string_helpers.h"
#include "text/tagged_text.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"

broker_account::broker_account(const broker_account_defaults& defaults)
    : submission_address(defaults.submission_address), login_name(defaults.login_name),
      password(defaults.password), signature(defaults.signature)
{
}

broker_account::broker_account(const std::string& broker_name_,
                               const std::string& owner_pfolio_name_,
                               const std::string& telephone_num_,
                               const std::string& email_address_,
                               const std::string& point_of_contact_,
                               const std::string& name_of_account_type_,
                               const broker_account_defaults& defaults)
    : owner_pfolio_name(owner_pfolio_name_), broker_name(broker_name_),
      point_of_contact(point_of_contact_), telephone_num(telephone_num_),
      email_address(email_address_), name_of_account_type(name_of_account_type_),
      submission_address(defaults.submission_address), login_name(defaults.login_name),
      password(defaults.password), signature(defaults.first_account_signature)
{
}

void broker_account::write_tagged_text(std::ostream& out) const
{
    out.precision(12);
    record_writer record(out);
    record.open("broker_account");
    record.text("owner_pfolio_name", owner_pfolio_name);
    record.text("broker_name", broker_name);
    record.text("point_of_contact", point_of_contact);
    record.text("telephone_num", telephone_num);
    record.text("email_address", email_address);
    record.text("name_of_account_type", name_of_account_type);
    record.integer("num_open_trades", num_open_trades);
    record.integer("num_trades_made", num_trades_made);
    record.number("account_balance", account_balance);
    record.number("credit_limit", credit_limit);
    record.close("broker_account");
}

void broker_account::read_tagged_text(std::string_view text)
{
    const record_reader record(record_content(text, "broker_account"));
    refuse_if_missing("broker_account record",
                      record.missing({"owner_pfolio_name", "broker_name", "point_of_contact",
                                      "telephone_num", "email_address", "name_of_account_type",
                                      "num_open_trades", "num_trades_made", "account_balance"}));
    std::vector<std::string_view> absent;
    const bool offered_line = record.optional_whole("trades_offered", absent);
    refuse_if_missing("broker_account record", absent);
    owner_pfolio_name = record.text("owner_pfolio_name");
    broker_name = record.text("broker_name");
    point_of_contact = record.text("point_of_contact");
    telephone_num = record.text("telephone_num");
    email_address = record.text("email_address");
    name_of_account_type = record.text("name_of_account_type");
    num_open_trades = record.integer("num_open_trades");
    num_trades_made = record.integer("num_trades_made");
    account_balance = record.number("account_balance");
    // A limit the broker sets, not a figure of the user's money: a lost line takes the
    // limit a new account has.
    credit_limit = record.number_or("credit_limit", broker_account().credit_limit,
                                    "broker_account record " + broker_name);
    if (!offered_line)
        return;
    std::vector<std::string> offered = split_string(std::string(record.content("trades_offered")), " ");
    for (auto& kind : offered)
        kind = unescape_tagged_text(kind);
    trades_offered.insert(trades_offered.begin(), offered.begin(), offered.end());
}

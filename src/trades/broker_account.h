#pragma once
// One brokerage account of a portfolio: broker, contact, account type, trade counters,
// balance, credit limit, the kinds of trade the broker offers and the details for submitting
// orders on line. A portfolio keeps its accounts in its file as "broker_account" records.
//
// The on-line details (submission address, login, password, signature) and the web site are
// never written to a file; an account read back has its defaults in them. The password and
// signature are secret_text: kept in memory only, never logged or shown in clear.
#include <iosfwd>
#include <string>
#include <string_view>
#include <vector>

#include "trades/broker_account_defaults.h"
#include "trades/secret_text.h"

class broker_account {
public:
    // The placeholders of a blank account, without on-line details.
    broker_account() = default;
    // The placeholders, with the on-line details of an installation's settings
    // (broker_account_defaults.h).
    explicit broker_account(const broker_account_defaults& defaults);
    // A new portfolio's first account; its signature is the settings' first-account code.
    broker_account(const std::string& broker_name, const std::string& owner_pfolio_name,
                   const std::string& telephone_num, const std::string& email_address,
                   const std::string& point_of_contact, const std::string& name_of_account_type,
                   const broker_account_defaults& defaults);

    // Sets the stream to 12 significant digits (it stays so) and writes the saved fields.
    void write_tagged_text(std::ostream& out) const;
    // From the text of one "broker_account" element. A record lacking one of the ten saved
    // fields (cut short) raises damaged_record and leaves the account as it was; an unreadable
    // number reads as 0 or -1. The words of "trades_offered", an optional line, go in front
    // of the kinds already offered.
    void read_tagged_text(std::string_view text);

    std::string get_owner_pfolio_name() const { return owner_pfolio_name; }
    std::string get_broker_name() const { return broker_name; }
    std::string get_website() const { return website; }
    std::string get_point_of_contact() const { return point_of_contact; }
    std::string get_telephone_num() const { return telephone_num; }
    std::string get_email_address() const { return email_address; }
    std::string get_name_of_account_type() const { return name_of_account_type; }
    int get_num_open_trades() const { return num_open_trades; }
    int get_num_trades_made() const { return num_trades_made; }
    double get_account_balance() const { return account_balance; }
    double get_credit_limit() const { return credit_limit; }
    std::string get_submission_address() const { return submission_address; }
    std::string get_login_name() const { return login_name; }
    const secret_text& get_password() const { return password; }
    const secret_text& get_signature() const { return signature; }
    std::vector<std::string> get_trades_offered() const { return trades_offered; }

    void set_owner_pfolio_name(const std::string& v) { owner_pfolio_name = v; }
    void set_broker_name(const std::string& v) { broker_name = v; }
    void set_website(const std::string& v) { website = v; }
    void set_point_of_contact(const std::string& v) { point_of_contact = v; }
    void set_telephone_num(const std::string& v) { telephone_num = v; }
    void set_email_address(const std::string& v) { email_address = v; }
    void set_name_of_account_type(const std::string& v) { name_of_account_type = v; }
    void set_num_open_trades(int v) { num_open_trades = v; }
    void set_num_trades_made(int v) { num_trades_made = v; }
    void set_account_balance(double v) { account_balance = v; }
    void set_credit_limit(double v) { credit_limit = v; }
    void set_submission_address(const std::string& v) { submission_address = v; }
    void set_login_name(const std::string& v) { login_name = v; }
    // A password the user types: it stays in this object and goes nowhere else.
    void set_password(secret_text v) { password = std::move(v); }
    void set_signature(secret_text v) { signature = std::move(v); }
    void set_trades_offered(std::vector<std::string> v) { trades_offered = std::move(v); }

private:
    std::string owner_pfolio_name = "CurrentUser";
    std::string broker_name = "MyBroker";
    std::string website;
    std::string point_of_contact = "MyDealer";
    std::string telephone_num = "0123456789";
    std::string email_address = "dealer@mybroker.example";
    std::string name_of_account_type = "Ordinary";
    int num_open_trades = 0;
    int num_trades_made = 0;
    double account_balance = 0;
    double credit_limit = 10000;
    std::string submission_address;
    std::string login_name;
    secret_text password;
    secret_text signature;
    std::vector<std::string> trades_offered{"STOCK_TRADE", "CFD", "SPREAD_BET", "OPTION_TRADE"};
};

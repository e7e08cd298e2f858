#pragma once
// The on-line submission details a new broker account starts with: the broker's submission
// address, a login and the password and signature codes. They are settings of the
// installation, in its file "broker_account.setup", and never part of the program:
//
//   <submission_address> https://... </submission_address>
//   <login_name> ... </login_name>
//   <password> ... </password>
//   <signature> ... </signature>                          (an account made blank)
//   <first_account_signature> ... </first_account_signature>  (a new portfolio's first account)
//
// A missing file or field leaves that detail empty.
#include <string>

#include "trades/secret_text.h"

inline constexpr const char* broker_account_settings_file = "broker_account.setup";

struct broker_account_defaults {
    std::string submission_address;
    std::string login_name;
    secret_text password;
    secret_text signature;
    secret_text first_account_signature;
};

// From the settings file of the given installation folder; empty details for no folder ("").
broker_account_defaults read_broker_account_defaults(const std::string& install_dir);

#pragma once
// A new user's portfolio file, made from the details typed into the New Portfolio dialog.
//
// The user name becomes the file's base name, so it is held to a small character set before
// any path is built from it, and the path comes from the path builder. A name that a loaded
// portfolio or an existing file already has is refused before anything is written: a new
// portfolio never replaces another user's. The file is written whole through a temporary
// file and rename, and its path is handed back only once it is there.
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>

#include "market/region.h"
#include "platform/datetime.h"

struct new_portfolio_details {
    std::string name;
    std::string email;
    std::string telephone;
    market_region region = market_region::uk;  // an unknown one is refused
    std::string email_host;
    std::string email_userid;
};

// What the user is told when the portfolio cannot be made; nothing was written.
class new_portfolio_error : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr std::size_t max_portfolio_name_length = 40;

// 1 to 40 letters (accented ones too: "Ren\xE9 M\xFCller"), digits, blanks, "_", "-" and "."; it
// starts with a letter or a digit and ends with neither a blank nor a ".".
bool is_valid_portfolio_name(std::string_view name);

// "PFL_", the date-time in 15 significant digits, then ten random lower-case letters.
std::string new_portfolio_unique_id(platform::TDateTime now);

// Writes "<install_dir>/portfolio/<name>.pfl" (the folder made when missing) with the
// details, the creation time `now` and one broker account "MyBroker" / "MyDealer" / "DEFAULT"
// in the user's name, and gives its path. `name_taken` tells whether a loaded portfolio
// already has the name. Raises new_portfolio_error, with a message for the user, when the
// name or region is refused, the name is taken or the file cannot be written.
std::string create_new_portfolio_file(const std::string& install_dir,
                                      const new_portfolio_details& details,
                                      platform::TDateTime now,
                                      const std::function<bool(const std::string& name)>& name_taken = {});

/*
 * Checks the details typed for a new user, builds the first portfolio text in memory and writes it
 * to a file that must not exist yet. The checks run before the folder or the file is touched, and
 * each refusal is thrown as a new_portfolio_error whose text is meant for the user. The name
 * serves as the user name, the account holder's name and the base of the file name, which is why
 * its characters are limited.
 */
#include "portfolio/new_portfolio.h"

#include <cerrno>
#include <sstream>

#include "platform/data_path.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/text_codec.h"
#include "portfolio/portfolio_file.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "trades/broker_account.h"
#include "trades/broker_account_defaults.h"

namespace {

// Letters of every alphabet the program's 8-bit text holds (Windows-1252): "Ren\xE9", "M\xFCller",
// "\x8Akoda"; not the signs beside them (\xD7 and \xF7, the currency and punctuation marks).
bool is_letter_or_digit(char c)
{
    // Where char is signed, accented letters are negative and would fail the range checks below.
    const auto u = static_cast<unsigned char>(c);
    if ((u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9'))
        return true;
    switch (u) {
    case 0x83: case 0x8A: case 0x8C: case 0x8E: case 0x9A: case 0x9C: case 0x9E: case 0x9F:
    case 0xAA: case 0xB5: case 0xBA:
        return true;
    default:
        return u >= 0xC0 && u != 0xD7 && u != 0xF7;
    }
}

} // namespace

bool is_valid_portfolio_name(std::string_view name)
{
    // Counted in bytes of the 8-bit text, one per letter; the UTF-8 file name can be longer, as
    // "M\xFCller" grows from 6 bytes to 7.
    if (name.empty() || name.size() > max_portfolio_name_length)
        return false;
    // front() and back() need the check for an empty name above. Asking for a letter or digit
    // first also refuses "." and "..".
    if (!is_letter_or_digit(name.front()) || name.back() == ' ' || name.back() == '.')
        return false;
    // Neither slash nor backslash passes, so the name cannot add a folder to the path built from
    // it.
    for (const char c : name)
        if (!is_letter_or_digit(c) && c != ' ' && c != '_' && c != '-' && c != '.')
            return false;
    return true;
}

std::string new_portfolio_unique_id(platform::TDateTime now)
{
    return "PFL_" + double_to_string(now) + random_letters(10);
}

std::string create_new_portfolio_file(const std::string& install_dir,
                                      const new_portfolio_details& details,
                                      platform::TDateTime now,
                                      const std::function<bool(const std::string& name)>& name_taken)
{
    if (!is_valid_portfolio_name(details.name))
        throw new_portfolio_error(
            "The name may hold letters, digits, blanks, \"_\", \"-\" and \".\" (up to " +
            std::to_string(max_portfolio_name_length) +
            "), starting with a letter or a digit - please try again");
    if (details.region == market_region::unknown)
        throw new_portfolio_error("The region must be UK, US or EU - please try again");
    const std::string folder = build_data_path(install_dir, {"portfolio"});
    // The name is program text; the file system names files in UTF-8.
    const std::string path = build_data_path(
        install_dir, {"portfolio", platform::cp1252_to_utf8(details.name) + ".pfl"});
    // An empty path from the builder is taken to mean that no place to write is known.
    if (folder.empty() || path.empty())
        throw new_portfolio_error("There is no installation folder to keep the portfolio in");
    // name_taken may be left out, and calling an empty std::function would throw, so it is tested
    // first.
    if ((name_taken && name_taken(details.name)) || platform::file_exists(path))
        throw new_portfolio_error("A portfolio named \"" + details.name +
                                  "\" already exists - please choose another name");

    portfolio_header fields;
    fields.user_name = details.name;
    fields.email = details.email;
    fields.email_account_host = details.email_host;
    fields.email_account_userid = details.email_userid;
    fields.region = market_region_code(details.region);
    fields.creation_time = now;
    fields.telephone_number = details.telephone;
    fields.unique_id = new_portfolio_unique_id(now);
    const broker_account account("MyBroker", details.name, details.telephone, details.email,
                                 "MyDealer", "DEFAULT", read_broker_account_defaults(install_dir));
    // The whole text is made before the disk is touched, so an exception while composing it leaves
    // no folder or file.
    std::ostringstream text;
    portfolio_file::write_first(fields, account, text);

    if (!platform::folder_exists(folder))
        platform::force_folders(folder);
    // Never over a file: another program may make one of that name after the look above.
    if (!platform::create_file_contents(path, text.str())) {
        // errno is read straight after the failed call, before another call can change it. EEXIST
        // gets the same words as the earlier look, since to the user it is the same case.
        if (errno == EEXIST)
            throw new_portfolio_error("A portfolio named \"" + details.name +
                                      "\" already exists - please choose another name");
        // Kept in a string before logging, which may itself set errno.
        const std::string reason = platform::system_reason(errno);
        log_error("New portfolio : cannot write " + path + ": " + reason);
        throw new_portfolio_error("The portfolio file " + path + " cannot be written: " + reason);
    }
    log_activity("New portfolio : " + path);
    return path;
}

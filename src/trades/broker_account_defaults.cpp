#include "trades/broker_account_defaults.h"

#include "platform/data_path.h"
#include "text/file_text.h"
#include "trades/record_reader.h"

broker_account_defaults read_broker_account_defaults(const std::string& install_dir)
{
    broker_account_defaults defaults;
    const std::string path = build_data_path(install_dir, {broker_account_settings_file});
    if (path.empty())
        return defaults;
    // The file's bytes hold the codes too: they are wiped with it.
    const secret_text file(read_file_to_string(path));
    const record_reader settings(file.reveal());
    defaults.submission_address = settings.text("submission_address");
    defaults.login_name = settings.text("login_name");
    defaults.password = secret_text(settings.text("password"));
    defaults.signature = secret_text(settings.text("signature"));
    defaults.first_account_signature = secret_text(settings.text("first_account_signature"));
    return defaults;
}

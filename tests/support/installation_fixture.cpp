#include "support/installation_fixture.h"

#include "archive/archive_folder.h"
#include "platform/datetime.h"
#include "runtime/hardware.h"

namespace test_support {

std::string log_message(const std::string& line)
{
    const auto tab = line.find('\t');
    return tab == std::string::npos ? line : line.substr(tab + 1);
}

std::vector<std::string> log_messages(const std::vector<std::string>& lines)
{
    std::vector<std::string> messages;
    messages.reserve(lines.size());
    for (const auto& line : lines)
        messages.push_back(log_message(line));
    return messages;
}

void installation_fixture::SetUp()
{
    install.write_start_file();
    rebuild_settings();
}

program_context& installation_fixture::context()
{
    // Fixtures whose services are members ask for it before SetUp has built the settings.
    if (!context_)
        context_ = std::make_unique<program_context>(
            install.install_dir(), install.install_dir() + "/temp/",
            settings ? parse_market_region(settings->get_region()) : market_region::uk, info.get());
    return *context_;
}

archive_location installation_fixture::archive() const
{
    return {settings ? settings->get_install_dir() : install.install_dir(), info.get()};
}

void installation_fixture::TearDown()
{
    global_hardware = nullptr;
    global_settings = nullptr;
    info.reset();
    settings.reset();
    platform::set_clock({});
}

void installation_fixture::rebuild_settings()
{
    global_settings = nullptr;
    settings = std::make_unique<program_settings>();
    global_settings = settings.get();
}

void installation_fixture::load_share_list(const std::string& csv)
{
    install.write_file("stockslist.csv", csv);
    info = std::make_unique<market_info>(install.install_dir());
    if (context_)
        context_->set_market(info.get());
}

} // namespace test_support

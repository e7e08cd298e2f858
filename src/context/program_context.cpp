/*
 * Holds the start-up values other parts read, and keeps the region twice: the one in force, which
 * set_region replaces, and the one given at construction, which stays for region_notice to compare
 * against.
 */
#include "context/program_context.h"

#include "platform/data_path.h"
#include "runtime/job_owner.h"
#include "runtime/program_settings.h"

program_context::program_context(std::string install_dir, std::string temp_folder,
                                 market_region region, market_info* market)
    : install_dir_(std::move(install_dir)),
      temp_folder_(std::move(temp_folder)),
      region_(region),
      setup_region_(region),
      market_(market),
      jobs_(std::make_unique<job_owner>())
{
}

std::unique_ptr<program_context> program_context::from_settings(const program_settings& settings,
                                                                market_info* market)
{
    // The settings are only read during this call; the job owner is made on the calling thread.
    return std::make_unique<program_context>(settings.get_install_dir(), settings.get_temp_folder(),
                                             parse_market_region(settings.get_region()), market);
}

// Defined here because job_owner is only declared in the header, and unique_ptr needs the complete
// type to delete it.
program_context::~program_context() = default;

std::string program_context::installation_file(std::string_view relative_path) const
{
    return path_under(install_dir_, relative_path);
}

std::string program_context::region_code() const
{
    return std::string(market_region_code(region()));
}

std::string program_context::region_notice() const
{
    // Both sides are mapped before comparing, so an unknown setup region with the UK in force
    // gives no notice.
    const market_region in_force = known_region_or_uk(region());
    const market_region setup = known_region_or_uk(setup_region_);
    if (in_force == setup)
        return {};
    return "Region : " + std::string(market_region_code(in_force)) + " (setup : " +
           std::string(market_region_code(setup)) + ")";
}

void program_context::set_region(market_region region)
{
    if (region != market_region::unknown)
        region_.store(region);
}

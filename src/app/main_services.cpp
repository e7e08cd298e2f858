#include "app/main_services.h"

#include <algorithm>
#include <filesystem>
#include <utility>

#include "app/source_updates.h"
#include "app/stock_initialisation_job.h"
#include "app/stocks_grid.h"
#include "equity/equity.h"
#include "extraction/extraction_host.h"
#include "extraction/source_dispatch.h"
#include "platform/data_path.h"
#include "portfolio/load_portfolio_job.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/file_text.h"

namespace {

const std::array<std::string, main_services::status_panels> initial_status_texts = {
    "Datacapture : OFF", "Processing : OFF", "System Health : GOOD", "Uptime : ",
    "Current User : ANONYMOUS"};

} // namespace

main_services::main_services(program_context& context)
    : extraction_host_(make_main_extraction_host(*this)),
      dispatch_(std::make_unique<source_dispatch>(*extraction_host_)),
      status_texts_(initial_status_texts),
      context_(context)
{
}

main_services::~main_services()
{
    // The jobs and threads use the entities: they end first, and so do the listeners on them.
    stop_start_up_threads();
    stop_grid_ticks();
    jobs().shutdown();
    portfolios.destroy_all();
    // The lines of every entity and company destroyed, written together.
    const activity_log_batch batch;
    shares_.clear_entities();
    shares_.destroy_companies();
}

// --- Status bar texts ---------------------------------------------------------------------------

void main_services::set_status_listener(status_listener listener)
{
    std::lock_guard guard(status_lock_);
    status_listener_ = std::move(listener);
}

std::string main_services::status_text(int panel) const
{
    std::lock_guard guard(status_lock_);
    if (panel < 0 || panel >= status_panels)
        return {};
    return status_texts_[static_cast<std::size_t>(panel)];
}

void main_services::set_status_text(int panel, const std::string& text)
{
    if (panel < 0 || panel >= status_panels)
        return;
    status_listener listener;
    {
        std::lock_guard guard(status_lock_);
        status_texts_[static_cast<std::size_t>(panel)] = text;
        listener = status_listener_;
    }
    if (listener)
        listener(panel, text);
}

// --- Start-up loaders ---------------------------------------------------------------------------

namespace {

std::pair<std::uintmax_t, std::int64_t> file_stamp(const std::string& path)
{
    std::error_code error;
    const std::uintmax_t size = std::filesystem::file_size(path, error);
    if (error)
        return {0, 0};
    const auto written = std::filesystem::last_write_time(path, error);
    if (error)
        return {size, 0};
    return {size, static_cast<std::int64_t>(written.time_since_epoch().count())};
}

} // namespace

void main_services::load_price_hints()
{
    const std::string path = context_.installation_file("price_hint.info");
    price_hint_stamp = file_stamp(path);
    for (auto& hint : ::load_price_hints(path))
        price_hints.push_back(std::move(hint));
}

void main_services::refresh_price_hints()
{
    const std::string path = context_.installation_file("price_hint.info");
    const auto stamp = file_stamp(path);
    if (stamp == price_hint_stamp)
        return;
    price_hint_stamp = stamp;
    price_hints = ::load_price_hints(path);
    log_activity("Price Hints : read again : " + int_to_string(static_cast<int>(price_hints.size())));
}

void main_services::load_setup_links()
{
    std::string text;
    if (!append_file_to_string(text, context_.installation_file("velmora.setup")))
        return;
    links = read_setup_links(text);
    maker = read_maker_addresses(text);
}

void main_services::load_aux_data_sources()
{
    load_web_agent_endpoints(context_.installation_file("aux_datasource.info"), endpoints);
}

// --- Status flags -------------------------------------------------------------------------------

void main_services::set_data_capture_on()
{
    data_capture_on = true;
    set_status_text(0, "Datacapture : ON");
}

void main_services::set_data_capture_off()
{
    data_capture_on = false;
    set_status_text(0, "Datacapture : OFF");
}

void main_services::set_processing_on()
{
    processing_on = true;
    set_status_text(1, "Processing : ON");
}

void main_services::set_processing_off()
{
    processing_on = false;
    set_status_text(1, "Processing : OFF");
}

// --- Ticks for the stocks grid ------------------------------------------------------------------

void main_services::watch_grid_ticks(
    std::chrono::milliseconds interval,
    std::function<void(const std::vector<std::string>& keys)> on_change)
{
    stop_grid_ticks();
    grid_ticks_ = std::make_unique<grid_tick_watch>(shares_, interval, std::move(on_change));
    grid_ticks_->watch_entities();
}

void main_services::stop_grid_ticks()
{
    grid_ticks_.reset();
}

// --- Start-up threads ---------------------------------------------------------------------------

void main_services::start_stock_initialisation(const string_matrix& rows, int days,
                                               std::function<void()> on_loaded)
{
    // Held while the job starts: its end report waits until the id is stored.
    std::lock_guard guard(thread_reference_lock);
    if (stock_init_job != 0)
        return;  // one per run
    stock_init_finished = false;
    auto ended = [this, on_loaded = std::move(on_loaded)](job&) {
        bool loaded = false;
        {
            std::lock_guard hold(thread_reference_lock);
            loaded = stock_init_finished;
        }
        if (loaded && on_loaded)
            on_loaded();
    };
    auto work = std::make_unique<stock_initialisation_job>(
        days, rows, shares_, [this] { stock_initialisation_finished(); });
    stock_init_job = jobs().start(std::move(work), std::move(ended));
}

void main_services::stock_initialisation_finished()
{
    std::lock_guard guard(thread_reference_lock);
    stock_init_finished = true;
}

bool main_services::stock_initialisation_running()
{
    std::lock_guard guard(thread_reference_lock);
    return stock_init_job != 0 && !stock_init_finished;
}

stock_initialisation_job* main_services::stock_initialisation()
{
    std::lock_guard guard(thread_reference_lock);
    if (stock_init_job == 0)
        return nullptr;
    return dynamic_cast<stock_initialisation_job*>(jobs().find(stock_init_job));
}

portfolio_context main_services::make_portfolio_context(const std::string& install_dir) const
{
    return {install_dir, [this](const std::string& symbol, const std::string& market) {
                const auto at = share_regions.find(share_key(symbol, market));
                return at == share_regions.end() ? market_region::unknown : at->second;
            }};
}

void main_services::start_portfolio_loading(const std::string& install_dir)
{
    std::lock_guard guard(thread_reference_lock);
    if (portfolio_load_job != 0)
        return;  // one per run
    auto work = std::make_unique<load_portfolio_job>(
        build_data_path(install_dir, {"portfolio"}), make_portfolio_context(install_dir),
        [this](std::unique_ptr<portfolio>& loaded) {
            std::lock_guard map(portfolio_map_lock);
            portfolios.add_portfolio(loaded);
        },
        [this](const std::string& notice) {
            std::lock_guard map(portfolio_map_lock);
            portfolios.add_load_notice(notice);
        });
    portfolio_load_job = jobs().start(std::move(work), [this](job& ended) {
        if (ended.state() != job_state::finished)
            return;  // stopped: the loading never ended
        std::lock_guard map(portfolio_map_lock);
        portfolios.portfolio_load_finished();
    });
}

bool main_services::add_new_portfolio(const std::string& path, const std::string& install_dir)
{
    auto made = std::make_unique<portfolio>(make_portfolio_context(install_dir));
    made->load_from_file(path);
    std::lock_guard map(portfolio_map_lock);
    return portfolios.add_portfolio(made);
}

bool main_services::portfolio_name_taken(const std::string& user_name)
{
    std::lock_guard map(portfolio_map_lock);
    return portfolios.find_portfolio(user_name) != nullptr;
}

std::string main_services::current_portfolio_user()
{
    std::lock_guard map(portfolio_map_lock);
    const portfolio* current = portfolios.get_current_portfolio();
    return current != nullptr ? current->get_user_name() : std::string();
}

int main_services::update_all_trade_positions()
{
    if (!data_capture_is_on())
        return 0;
    log_activity("update trade position : all trades, all pfolio");
    const auto price_of = [this](const std::string& key) { return shares_.last_price(key); };
    int revalued = 0;
    std::lock_guard map(portfolio_map_lock);
    portfolios.for_each_portfolio([&](portfolio& entry) {
        std::lock_guard hold(entry);
        revalued += entry.revalue_open_trades(price_of);
    });
    return revalued;
}

bool main_services::portfolio_loading_running()
{
    int id = 0;
    {
        std::lock_guard guard(thread_reference_lock);
        id = portfolio_load_job;
    }
    job_info state;
    return id != 0 && jobs().info(id, state) && !job_ended(state.state);
}

void main_services::stop_start_up_threads()
{
    int id = 0;
    int portfolio_id = 0;
    {
        std::lock_guard guard(thread_reference_lock);
        id = std::exchange(stock_init_job, 0);
        portfolio_id = std::exchange(portfolio_load_job, 0);
        stock_init_finished = false;
    }
    if (id != 0)
        jobs().discard(id);
    if (portfolio_id != 0)
        jobs().discard(portfolio_id);
}

// --- Browser processes --------------------------------------------------------------------------

void main_services::add_child_process(std::uint32_t process_id)
{
    std::lock_guard guard(child_process_lock_);
    child_processes_.push_back(process_id);
}

std::vector<std::uint32_t> main_services::child_process_ids() const
{
    std::lock_guard guard(child_process_lock_);
    return child_processes_;
}

std::vector<std::uint32_t> main_services::take_child_processes()
{
    std::lock_guard guard(child_process_lock_);
    return std::exchange(child_processes_, {});
}

/*
 * Joins the long-lived objects of the main window: it builds them over one context, runs the
 * start-up load of the prices and passes captured texts on to the dispatch. The loading job
 * reports from its own thread that it ran out of rows, by a flag under a lock; the job owner's end
 * notice then reads the flag, rebuilds the market movers and tells those who wait for prices.
 * Captured texts come on the capture thread, and a read that gave prices calls a listener under a
 * lock of its own. Destruction ends the work first and the data it uses afterwards.
 */
#include "app/main_services.h"

#include <utility>

#include "app/source_updates.h"
#include "app/stock_initialisation_job.h"
#include "app/stocks_grid.h"
#include "extraction/extraction_host.h"
#include "extraction/source_dispatch.h"
#include "runtime/logs.h"

// The members are built in the order of their declaration, not of this list: the extraction host
// must stay declared after the shares, lists and news it is handed, and the dispatch after the
// host.
main_services::main_services(program_context& context)
    : context_(context),
      lists_(context),
      news_(context),
      portfolios_(context.jobs(), shares_, lists_),
      extraction_host_(make_main_extraction_host(context, shares_, lists_, news_)),
      dispatch_(std::make_unique<source_dispatch>(*extraction_host_, extraction_pauses{},
                                                  context.temp_folder()))
{
}

main_services::~main_services()
{
    // The jobs and threads use the entities: they end first, and so do the listeners on them.
    stop_start_up_threads();
    stop_grid_ticks();
    jobs().shutdown();
    portfolios_.destroy_all();
    // The lines of every entity and company destroyed, written together.
    const activity_log_batch batch;
    shares_.clear_entities();
    shares_.destroy_companies();
}

// --- Ticks for the stocks grid ------------------------------------------------------------------

void main_services::watch_grid_ticks(std::chrono::milliseconds interval,
                                     grid_tick_watch::change_handler on_change)
{
    // Ended explicitly first: the assignment alone would build the new watch while the old one
    // still listened.
    stop_grid_ticks();
    grid_ticks_ = std::make_unique<grid_tick_watch>(shares_, interval, std::move(on_change));
    grid_ticks_->watch_entities();
}

void main_services::stop_grid_ticks()
{
    grid_ticks_.reset();
}

void main_services::read_grid_prices_again(const std::vector<std::string>& keys)
{
    if (grid_ticks_)
        grid_ticks_->read_again(keys);
}

// --- Start-up threads ---------------------------------------------------------------------------

void main_services::start_stock_initialisation(const string_matrix& rows, int days,
                                               std::function<void()> on_loaded)
{
    start_stock_initialisation(rows, days, std::move(on_loaded), false);
}

void main_services::start_up_loads(const string_matrix& rows, int days,
                                   std::function<void()> on_loaded)
{
    start_stock_initialisation(rows, days, std::move(on_loaded), true);
}

void main_services::listen_for_prices_in(std::function<void()> listener)
{
    prices_in_listeners_.push_back(std::move(listener));
}

void main_services::start_stock_initialisation(const string_matrix& rows, int days,
                                               std::function<void()> on_loaded,
                                               bool then_portfolios)
{
    // Held while the job starts: its end report waits until the id is stored.
    std::lock_guard guard(stock_init_lock_);
    // The id stays set after the job has ended, so a second start is refused until
    // stop_start_up_threads puts it back to 0.
    if (stock_init_job_ != 0)
        return;  // one per run
    stock_init_finished_ = false;
    auto ended = [this, on_loaded = std::move(on_loaded)](job&) {
        bool loaded = false;
        {
            // The flag is copied out and the lock released before anything is called: a callback
            // that asks stock_initialisation_running() takes the same lock.
            std::lock_guard hold(stock_init_lock_);
            loaded = stock_init_finished_;
        }
        if (!loaded)
            return;
        // The last trading day's movers are known once the prices are in: the list holds them
        // from here on rather than from the first refresh a minute after capture starts.
        try {
            // A failure here is only logged, since the prices are in all the same and on_loaded
            // and the listeners still have to hear of it.
            update_market_movers();
        } catch (const std::exception& e) {
            log_error(std::string("update movers failed : ") + e.what());
        }
        if (on_loaded)
            on_loaded();
        // Nothing sets prices_in_ back, so a load started again after a stop calls its on_loaded
        // but not the listeners.
        if (prices_in_)
            return;
        // Set before the calls, so that a listener asking prices_in() gets true. A listener added
        // from here on is not called.
        prices_in_ = true;
        const auto listeners = prices_in_listeners_;  // a listener may add one
        for (const auto& listener : listeners)
            listener();
    };
    auto work = std::make_unique<stock_initialisation_job>(
        days, rows, shares_, [this, then_portfolios] {
            stock_initialisation_finished();
            if (then_portfolios)
                portfolios_.start_loading(context_.install_dir());
        });
    stock_init_job_ = jobs().start(std::move(work), std::move(ended));
}

void main_services::stock_initialisation_finished()
{
    std::lock_guard guard(stock_init_lock_);
    stock_init_finished_ = true;
}

bool main_services::stock_initialisation_running()
{
    std::lock_guard guard(stock_init_lock_);
    // This turns false with the job's report, before the end notice has run on the window thread,
    // so for a moment neither this nor prices_in() is true.
    return stock_init_job_ != 0 && !stock_init_finished_;
}

bool main_services::stock_initialisation_read_all()
{
    std::lock_guard guard(stock_init_lock_);
    return stock_init_finished_;
}

stock_initialisation_job* main_services::stock_initialisation()
{
    std::lock_guard guard(stock_init_lock_);
    if (stock_init_job_ == 0)
        return nullptr;
    // The pointer is good only until stop_start_up_threads discards the job.
    return dynamic_cast<stock_initialisation_job*>(jobs().find(stock_init_job_));
}

void main_services::stop_start_up_threads()
{
    int id = 0;
    {
        std::lock_guard guard(stock_init_lock_);
        // The id is taken out under the lock, but the discard below waits without it: the job
        // takes this lock to report its end, and each would otherwise wait for the other.
        id = std::exchange(stock_init_job_, 0);
        stock_init_finished_ = false;
    }
    if (id != 0)
        jobs().discard(id);
    // This comes second because the job discarded above may still start the portfolio loading as
    // it ends; stopped the other way round, that loading could begin after its stop.
    portfolios_.stop_loading();
}

// --- Work over several objects ------------------------------------------------------------------

int main_services::update_all_trade_positions()
{
    if (!run_.data_capture_is_on())
        return 0;
    return portfolios_.revalue_open_trades();
}

int main_services::revalue_after_prices()
{
    return portfolios_.revalue_open_trades();
}

void main_services::set_prices_captured_listener(std::function<void()> listener)
{
    std::lock_guard guard(prices_captured_lock_);
    // The capture thread holds this lock while it calls the listener, so the exchange waits for a
    // call in progress. For the same reason a listener must not call this function.
    prices_captured_ = std::move(listener);
}

void main_services::update_market_movers()
{
    news_.update_market_movers(shares_);
}

// --- Captured texts -----------------------------------------------------------------------------

void main_services::make_put_off_work(handover_pause& pauses)
{
    dispatch_->make_put_off_work(pauses);
}

std::string main_services::put_off_work_left() const
{
    return dispatch_->put_off_work_left();
}

capture_yield main_services::handle_captured_text(const captured_text& captured,
                                                  handover_pause& pauses)
{
    // The working text of the news road follows the dispatch, also when a road raises.
    struct keep_page_address {
        main_services& hub;
        ~keep_page_address()
        {
            // Runs as the function is left, so after the listener below. A destructor lets no
            // exception out: one raised here would end the program.
            hub.news_.set_news_source_id(hub.dispatch_->current_page_address());
        }
    } keep{*this};
    const capture_yield yield = dispatch_->handle_captured_text(captured, pauses);
    // A news text or a price read with a count of 0 tells nobody; a read with a count of 3 calls
    // the listener once, not three times.
    if (yield.what == capture_yield::unit::prices && yield.count() > 0) {
        std::lock_guard guard(prices_captured_lock_);
        if (prices_captured_)
            prices_captured_();
    }
    return yield;
}

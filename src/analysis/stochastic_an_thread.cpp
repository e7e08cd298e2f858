#include "analysis/stochastic_an_thread.h"

#include <algorithm>
#include <exception>
#include <filesystem>
#include <mutex>
#include <system_error>

#include "analysis/stochastic_analyzer.h"
#include "analysis/task.h"
#include "analysis/walk_plan.h"
#include "plotting/colour_map.h"
#include "plotting/histo2d.h"
#include "equity/regularized_timeseries.h"
#include "platform/bitmap.h"
#include "platform/files.h"
#include "runtime/logs.h"

StochasticAnalyzerThread::StochasticAnalyzerThread(stochastic_analyzer& analysis,
                                                   data_selection selection,
                                                   std::string install_dir, std::uint64_t seed)
    : job("Monte-Carlo " + analysis.get_target(), job_length::long_running),
      analysis_(analysis),
      selection_(std::move(selection)),
      install_dir_(std::move(install_dir)),
      seed_(seed)
{
}

void StochasticAnalyzerThread::fail(const std::string& why)
{
    log_error("Stochastic Analyzer : " + why);
    std::lock_guard hold(analysis_);
    analysis_.worker_finish(task_done_fail, why);
}

void StochasticAnalyzerThread::run()
{
    log_activity("Stochastic Analyzer : thread starting");
    set_status("Preparing");
    int num_bins = 0;
    int num_runs = 0;
    bool detrend = false;
    {
        std::lock_guard hold(analysis_);
        analysis_.worker_set_running();
        num_bins = analysis_.num_bins;
        num_runs = analysis_.num_runs;
        detrend = analysis_.detrend;
    }
    const std::string id = analysis_.get_unique_id();
    const std::string first_path = stochastic_analyzer::calendar_picture_path(install_dir_, id);
    const std::string second_path = stochastic_analyzer::trading_picture_path(install_dir_, id);
    if (first_path.empty() || second_path.empty()) {
        fail("no picture path for " + id);
        return;
    }

    walk_plan plan;
    {
        // The archive is read here, on the worker, from the copy of the selection.
        // The walks draw their moves from these steps: the noise gives the interpolated ones
        // the spread of real moves.
        const regularized_timeseries series(selection_, resampling::with_walk_noise);
        plan = plan_walks(series, num_bins, detrend);
    }
    if (!plan.ok) {
        fail(plan.failure);
        return;
    }
    {
        std::lock_guard hold(analysis_);
        analysis_.interval = plan.interval;
        analysis_.num_steps = plan.num_steps;
        analysis_.start_pt = plan.start_pt;
        analysis_.output_ = std::move(plan.output);
    }
    histo2D& output = *analysis_.output_;  // written only here until the job ends

    set_status("Running");
    walk_simulator walks(plan);
    move_sampler::engine_type engine(seed_);
    walk_loop_calls calls;
    calls.go_on = [this](int) { return pause_point(); };
    calls.counted = [this](int run) { analysis_.runs_done = run; };
    calls.done = [this, num_runs](int run) {
        set_progress(static_cast<double>(run) * 100.0 / num_runs);
    };
    fan_counter counter(output, walks.times());
    if (run_walks(walks, counter, engine, num_runs, analysis_.task_lock, calls) < num_runs) {
        log_error("Stochastic Thread : abnormal termination");
        return;
    }
    {
        std::lock_guard hold(analysis_);
        counter.fold_into(output);
    }

    set_status("Painting");
    const std::unique_ptr<platform::bitmap> calendar = paint_calendar_picture(output);
    if (!calendar) {
        log_error("Stochastic Thread : abnormal termination");
        return;
    }
    std::unique_ptr<platform::bitmap> trading;
    try {
        trading = output.new_market_time_density_bitmap(analysis_.get_region());
    } catch (const std::exception& e) {
        log_error(std::string("Stochastic Thread : could not create tradetime bitmap: ") +
                  e.what());
    }
    // The pictures belong in the portfolio folder. Where it takes no file now (its user
    // protected it while the walks ran, or a write fails), the result is not lost: the
    // pictures go to the folder where a result that cannot be filed is kept, and the result
    // is kept there whole beside them.
    std::string unfiled;
    if (const std::string refused = save_pictures(*calendar, trading.get(), first_path, second_path);
        !refused.empty()) {
        const std::string folder = unfiled_results_folder(install_dir_);
        std::error_code ec;
        std::filesystem::create_directories(folder, ec);
        const std::string aside =
            save_pictures(*calendar, trading.get(),
                          stochastic_analyzer::calendar_picture_path_in(folder, id),
                          stochastic_analyzer::trading_picture_path_in(folder, id));
        if (!aside.empty()) {
            fail("could not save the picture: " + refused + "; nor in " + folder + ": " + aside);
            return;
        }
        unfiled = "its pictures could not be written into the portfolio folder (" + refused +
                  ") and were written into " + folder;
        log_error("Stochastic Analyzer : " + id + " : " + unfiled);
    }
    {
        // Ended only once both pictures are written: a holder that finds "DONE_OK" finds them.
        std::lock_guard hold(analysis_);
        analysis_.unfiled_reason = std::move(unfiled);
        analysis_.worker_finish(task_done_ok);
    }
    set_status("Completed");
    log_activity("Stochastic Analyzer : thread completed");
}

std::string StochasticAnalyzerThread::save_pictures(const platform::bitmap& calendar,
                                                    const platform::bitmap* trading,
                                                    const std::string& calendar_path,
                                                    const std::string& trading_path)
{
    // A folder its user keeps from being written is not written, whoever runs the program.
    if (std::string why = platform::new_file_refusal(calendar_path); !why.empty())
        return "Cannot write the picture file " + calendar_path + ": " + why;
    try {
        calendar.save_to_file(calendar_path);
        if (trading)
            trading->save_to_file(trading_path);
    } catch (const std::exception& e) {
        // Both or neither: a picture left alone would be taken by a later import of the other.
        std::error_code ec;
        std::filesystem::remove(calendar_path, ec);
        std::filesystem::remove(trading_path, ec);
        return e.what();
    }
    return {};
}

std::unique_ptr<platform::bitmap> StochasticAnalyzerThread::paint_calendar_picture(
    const histo2D& output)
{
    // One row for every occupied bin, highest prices at the top, as histo2D's own density
    // bitmaps; painted here row by row so that a pause or a stop is seen within one row.
    const std::int64_t lo = output.lowest_occupied_bin();
    const std::int64_t hi = output.highest_occupied_bin();
    const int rows = static_cast<int>(std::max<std::int64_t>(hi - lo + 1, 1));
    const int columns = static_cast<int>(std::max<std::int64_t>(output.num_slices, 1));
    auto picture = std::make_unique<platform::bitmap>(columns, rows);
    colour_map map = histo2D::band_map();
    map.min_value = 0;
    map.max_value = 1;
    if (!output.paint_density_rows(*picture, map, [this] { return pause_point(); }))
        return nullptr;
    return picture;
}

#pragma once
// The Monte-Carlo analyser: from the prices of a chart's selection it draws many random walks
// forward from the last price, counts them into a histogram of price against time (a
// probability fan), saves two pictures of the fan in the installation's portfolio/ folder and
// stays in the portfolio of the user who asked for it as a <stochastic> record.
//
// The work runs on a worker of the job owner (analysis/stochastic_an_thread.h): the resampling
// of the selection, the walks and the pictures. The analyser keeps a copy of the selection
// until the worker takes it, so the chart may change or drop its own at once.
//
// The job's lock guards the state, the finished flag, the run count and the set-up values
// while a worker runs. Identity values (identifier, type, owner, creation time, target) never
// change once made or read and are read without it.
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/analyzer.h"
#include "geometry/geometry.h"
#include "equity/data_selection.h"
#include "market/region.h"
#include "platform/locks.h"

class StochasticAnalyzerThread;

class stochastic_analyzer : public analyzer {
public:
    static constexpr platform::TColor colour = 0xFFF7EA;

    // A new job over a copy of the selection, for the portfolio of `owner_name`.
    stochastic_analyzer(const data_selection& selection, std::string owner_name);
    // An empty job for read_tagged_text.
    stochastic_analyzer();
    // Joins a worker that still runs (window thread).
    ~stochastic_analyzer() override;
    stochastic_analyzer(const stochastic_analyzer&) = delete;
    stochastic_analyzer& operator=(const stochastic_analyzer&) = delete;

    // --- setters ------------------------------------------------------------------------------
    // Ignored once the job has left "NOT_STARTED".
    void set_num_bins(int n);
    void set_num_runs(int n);
    void set_detrend(bool on);
    // One of the five state names, else ignored. "DONE_OK" and "DONE_FAIL" end the job: a
    // worker that still runs is stopped and joined first (window thread, without the lock).
    void set_state(const std::string& text);
    void set_runs_done(int n);

    // --- task ---------------------------------------------------------------------------------
    platform::TColor get_colour() const override { return colour; }
    void lock() override { task_lock.enter(); }
    void unlock() override { task_lock.leave(); }
    bool try_lock() { return task_lock.try_enter(); }
    void start(job_owner& jobs, const std::string& install_dir) override;
    std::string get_unique_id() const override { return unique_id; }
    std::string get_type_name() const override { return type_name; }
    std::string get_owner_name() const override { return owner_name; }
    double get_creation_time() const override { return creation_time; }
    std::string get_target() const override { return target_index; }
    std::string get_state() const override;
    bool is_finished() const override;
    double get_percent_complete() const override;
    double get_estimated_finish_time() const override;
    void resume() override;
    void pause() override;
    void kill() override;
    void release_worker() override;
    std::string get_failure() const override;
    std::string get_unfiled_reason() const override;

    // --- analyzer -----------------------------------------------------------------------------
    void write_tagged_text(std::ostream& out) const override;
    const histo2D* get_output() const override { return output_.get(); }
    std::string get_target_key() const override { return get_target(); }
    void draw_market_time_bands(platform::canvas& canvas, const rectangle& data,
                                const rectangle& screen, int unused,
                                platform::TColor label_colour) const override;
    void draw_calendar_time_bands(platform::canvas& canvas, const rectangle& data,
                                  const rectangle& screen,
                                  platform::TColor label_colour) const override;
    void draw_density(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                      colour_map& map) const override;
    std::unique_ptr<platform::bitmap> new_density_bitmap(colour_map& map) const override;
    void draw_market_time_bands_with_median(platform::canvas& canvas, const rectangle& data,
                                            const rectangle& screen,
                                            platform::TColor label_colour) const override;
    void draw_market_time_density(platform::canvas& canvas, const rectangle& data,
                                  const rectangle& screen, colour_map& map) const override;
    void draw_nothing() const override {}

    // --- the <stochastic> record --------------------------------------------------------------
    // The content between "<stochastic>" and "</stochastic>". False, with the analyser left
    // as it was and a line in the error log, for a record that cannot name its pictures
    // safely (an identifier outside "ST" and the creation time's digits), lacks a start
    // point of two numbers, or lacks a line its writer writes (a record cut short; the fan's
    // element may be missing, but not left open).
    bool read_tagged_text(std::string_view record);
    // The same, the reason given instead of logged: "" when the record was read; otherwise
    // why not, naming the record by its identifier. A fan whose rows do not run 0 to its slice
    // count less one (each row carries its slice index) is refused too: a row lost would
    // otherwise go unseen, and the fan be rewritten without it.
    std::string read_record(std::string_view record);

    // Read values for tests and holders.
    int get_num_runs() const;
    int get_num_bins() const;
    bool get_detrend() const;
    int get_runs_done() const;
    int get_num_steps() const;
    double get_interval() const;
    vector2D get_start_pt() const;
    market_region get_region() const { return region; }
    // The worker's id on the job owner while the job keeps one; 0 otherwise.
    int worker_id() const;
    // True while the worker waits at its pause gate.
    bool worker_held() const;

    // The picture files of an identifier under the installation folder; "" for an identifier
    // that cannot name a file safely.
    static std::string calendar_picture_path(const std::string& install_dir,
                                             const std::string& id);
    static std::string trading_picture_path(const std::string& install_dir,
                                            const std::string& id);
    // The same files in another folder (beside a result kept unfiled).
    static std::string calendar_picture_path_in(const std::string& folder, const std::string& id);
    static std::string trading_picture_path_in(const std::string& folder, const std::string& id);
    // "ST" followed by a creation time's digits.
    static bool is_valid_unique_id(std::string_view id);

    // The percentages of the band painters, in drawing order.
    static const std::vector<double>& market_time_percentages();
    static const std::vector<double>& median_percentages();

private:
    friend class StochasticAnalyzerThread;

    bool done_ok() const;
    // The worker's calls, under the lock.
    void worker_set_running();
    void worker_finish(const char* state, std::string why = {});
    // Stops and joins the worker; the caller does not hold the lock.
    void join_worker();

    mutable platform::critical_section task_lock;
    job_owner* jobs_ = nullptr;
    int worker_ = 0;

    std::string unique_id;
    std::string owner_name;
    std::string type_name = "STOCHASTIC";
    std::string target_index;
    double creation_time = 0;
    market_region region = market_region::unknown;
    std::string state = task_not_started;
    bool finished = false;
    std::string failure;
    // Why the pictures are not in the portfolio folder but beside the unfiled results; "".
    std::string unfiled_reason;
    int runs_done = 0;
    std::optional<data_selection> selection;
    vector2D start_pt;
    double interval = 1.0;
    int num_steps = 100;
    int num_runs = 1000;
    int num_bins = 15;
    bool detrend = true;
    std::unique_ptr<histo2D> output_;
};

// Every <stochastic> element of a text (a portfolio's analyser section, an export file), in
// order. A record that its reader refuses is left out and logged; the others still count.
std::vector<std::unique_ptr<stochastic_analyzer>> read_stochastic_records(std::string_view text);

#include "analysis/stochastic_analyzer.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <limits>
#include <locale>
#include <mutex>
#include <optional>
#include <ostream>

#include "analysis/stochastic_an_thread.h"
#include "plotting/colour_map.h"
#include "plotting/histo2d.h"
#include "platform/bitmap.h"
#include "platform/data_path.h"
#include "platform/datetime.h"
#include "platform/random_numbers.h"
#include "runtime/job_owner.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/string_helpers.h"
#include "text/tagged_text.h"
#include "text/text_search.h"
#include "trades/record_reader.h"
#include "trades/record_writer.h"

stochastic_analyzer::stochastic_analyzer(const data_selection& selection_, std::string owner)
    : owner_name(std::move(owner)),
      target_index(selection_.get_equity_key()),
      creation_time(platform::Now()),
      region(selection_.region),
      selection(selection_),
      // The dialog that makes new analysers sets the detrend flag; until then it is on.
      interval(selection_.get_detail_interval()),
      num_steps(0),
      num_runs(5000),
      num_bins(35)
{
    unique_id = "ST" + double_to_string(creation_time);
}

stochastic_analyzer::stochastic_analyzer()
    : creation_time(platform::Now())
{
    unique_id = "ST" + double_to_string(creation_time);
}

stochastic_analyzer::~stochastic_analyzer()
{
    join_worker();
}

// --- Setters ----------------------------------------------------------------------------------

void stochastic_analyzer::set_num_bins(int n)
{
    std::lock_guard hold(task_lock);
    if (state == task_not_started)
        num_bins = n;
}

void stochastic_analyzer::set_num_runs(int n)
{
    std::lock_guard hold(task_lock);
    if (state == task_not_started)
        num_runs = n;
}

void stochastic_analyzer::set_detrend(bool on)
{
    std::lock_guard hold(task_lock);
    detrend = on;
}

void stochastic_analyzer::set_state(const std::string& text)
{
    if (!is_task_state(text))
        return;
    const bool ending = text == task_done_ok || text == task_done_fail;
    // A worker told nothing would go on writing into a job that its holder may now destroy.
    if (ending)
        join_worker();
    std::lock_guard hold(task_lock);
    state = text;
    if (ending)
        finished = true;
}

void stochastic_analyzer::set_runs_done(int n)
{
    std::lock_guard hold(task_lock);
    runs_done = n;
}

void stochastic_analyzer::worker_set_running()
{
    // A pause that came before the worker's first step stays.
    if (state == task_not_started)
        state = task_running;
}

void stochastic_analyzer::worker_finish(const char* end_state, std::string why)
{
    state = end_state;
    finished = true;
    failure = std::move(why);
}

// --- Task -------------------------------------------------------------------------------------

void stochastic_analyzer::start(job_owner& jobs, const std::string& install_dir)
{
    std::uint64_t seed = 0;
    data_selection copy;
    {
        std::lock_guard hold(task_lock);
        if (finished || worker_ != 0 || state != task_not_started || !selection)
            return;
        copy = *selection;
        selection.reset();
        // One draw from the shared source per job, on the caller's thread: the order of jobs,
        // not of workers, decides which seed a job gets.
        seed = static_cast<std::uint64_t>(
            random_source::int_in_range(0, std::numeric_limits<std::int64_t>::max()));
    }
    auto work = std::make_unique<StochasticAnalyzerThread>(*this, std::move(copy), install_dir,
                                                           seed);
    const int id = jobs.start(std::move(work));
    std::lock_guard hold(task_lock);
    if (id != 0) {
        jobs_ = &jobs;
        worker_ = id;
    }
}

std::string stochastic_analyzer::get_state() const
{
    std::lock_guard hold(task_lock);
    return state;
}

std::string stochastic_analyzer::get_failure() const
{
    std::lock_guard hold(task_lock);
    return failure;
}

std::string stochastic_analyzer::get_unfiled_reason() const
{
    std::lock_guard hold(task_lock);
    return unfiled_reason;
}

bool stochastic_analyzer::is_finished() const
{
    std::lock_guard hold(task_lock);
    return finished;
}

double stochastic_analyzer::get_percent_complete() const
{
    std::lock_guard hold(task_lock);
    // A damaged record may hold no runs: nothing to be done, nothing done.
    if (num_runs <= 0)
        return 0;
    return static_cast<double>(runs_done) * 100.0 / static_cast<double>(num_runs);
}

double stochastic_analyzer::get_estimated_finish_time() const
{
    return estimated_finish_time(creation_time, get_percent_complete(), platform::Now());
}

void stochastic_analyzer::resume()
{
    std::lock_guard hold(task_lock);
    if (worker_ == 0 || finished)
        return;
    jobs_->resume(worker_);
    state = task_running;
}

void stochastic_analyzer::pause()
{
    std::lock_guard hold(task_lock);
    if (worker_ == 0 || finished)
        return;
    jobs_->pause(worker_);
    state = task_stopped;
}

void stochastic_analyzer::kill()
{
    bool ended_already = false;
    {
        std::lock_guard hold(task_lock);
        if (worker_ == 0)
            return;
        ended_already = finished;
    }
    join_worker();
    if (ended_already)
        return;  // its worker ended it: nothing left to kill
    std::lock_guard hold(task_lock);
    // The worker may have ended the job while the kill waited for it: a finished analysis
    // (its pictures written) stays "DONE_OK".
    if (!finished)
        state = task_done_fail;
}

void stochastic_analyzer::release_worker()
{
    join_worker();
}

void stochastic_analyzer::join_worker()
{
    job_owner* jobs = nullptr;
    int id = 0;
    {
        std::lock_guard hold(task_lock);
        jobs = jobs_;
        id = worker_;
    }
    if (jobs == nullptr || id == 0)
        return;
    // Outside the lock: the worker takes it after every run.
    jobs->discard(id);
    std::lock_guard hold(task_lock);
    jobs_ = nullptr;
    worker_ = 0;
}

int stochastic_analyzer::worker_id() const
{
    std::lock_guard hold(task_lock);
    return worker_;
}

bool stochastic_analyzer::worker_held() const
{
    std::lock_guard hold(task_lock);
    if (jobs_ == nullptr || worker_ == 0)
        return false;
    const job* work = jobs_->find(worker_);
    return work != nullptr && work->held();
}

int stochastic_analyzer::get_num_runs() const
{
    std::lock_guard hold(task_lock);
    return num_runs;
}

int stochastic_analyzer::get_num_bins() const
{
    std::lock_guard hold(task_lock);
    return num_bins;
}

bool stochastic_analyzer::get_detrend() const
{
    std::lock_guard hold(task_lock);
    return detrend;
}

int stochastic_analyzer::get_runs_done() const
{
    std::lock_guard hold(task_lock);
    return runs_done;
}

int stochastic_analyzer::get_num_steps() const
{
    std::lock_guard hold(task_lock);
    return num_steps;
}

double stochastic_analyzer::get_interval() const
{
    std::lock_guard hold(task_lock);
    return interval;
}

vector2D stochastic_analyzer::get_start_pt() const
{
    std::lock_guard hold(task_lock);
    return start_pt;
}

// --- Picture files ----------------------------------------------------------------------------

bool stochastic_analyzer::is_valid_unique_id(std::string_view id)
{
    // "ST" and the creation time as double_to_string writes a day count: digits, perhaps a
    // point and more digits.
    if (id.size() < 3 || id.size() > 40 || id.substr(0, 2) != "ST")
        return false;
    const std::string_view number = id.substr(2);
    bool point = false;
    bool digit_before = false;
    bool digit_after = false;
    for (const char c : number) {
        if (c == '.') {
            if (point || !digit_before)
                return false;
            point = true;
        } else if (std::isdigit(static_cast<unsigned char>(c)) != 0) {
            (point ? digit_after : digit_before) = true;
        } else {
            return false;
        }
    }
    return digit_before && (!point || digit_after);
}

std::string stochastic_analyzer::calendar_picture_path(const std::string& install_dir,
                                                       const std::string& id)
{
    if (!is_valid_unique_id(id))
        return {};
    return build_data_path(install_dir, {"portfolio", id + ".bmp"});
}

std::string stochastic_analyzer::calendar_picture_path_in(const std::string& folder,
                                                          const std::string& id)
{
    if (!is_valid_unique_id(id))
        return {};
    return build_data_path(folder, {id + ".bmp"});
}

std::string stochastic_analyzer::trading_picture_path_in(const std::string& folder,
                                                         const std::string& id)
{
    if (!is_valid_unique_id(id))
        return {};
    return build_data_path(folder, {"tt_" + id + ".bmp"});
}

std::string stochastic_analyzer::trading_picture_path(const std::string& install_dir,
                                                      const std::string& id)
{
    if (!is_valid_unique_id(id))
        return {};
    return build_data_path(install_dir, {"portfolio", "tt_" + id + ".bmp"});
}

// --- The record -------------------------------------------------------------------------------

void stochastic_analyzer::write_tagged_text(std::ostream& out) const
{
    std::lock_guard hold(task_lock);
    if (state != task_done_ok)
        return;
    // Numbers always use "." whatever the stream's locale, and keep at least 12 digits
    // whatever its precision: an export to a fresh stream (6 digits) would otherwise read back
    // a creation time and a start point up to an hour and more away from the analysis.
    const std::locale before = out.imbue(std::locale::classic());
    const std::streamsize precision =
        out.precision(std::max<std::streamsize>(out.precision(), 12));
    out << "<stochastic>" << std::endl;
    out << " <unique_id> " << unique_id << " </unique_id>" << std::endl;
    out << " <owner_name> " << escape_tagged_text(owner_name) << " </owner_name>" << std::endl;
    out << " <type_name> " << escape_tagged_text(type_name) << " </type_name>" << std::endl;
    out << " <target_index> " << escape_tagged_text(target_index) << " </target_index>" << std::endl;
    out << " <creation_time> " << creation_time << " </creation_time>" << std::endl;
    out << " <start_pt> " << start_pt.x << " " << start_pt.y << " </start_pt>" << std::endl;
    out << " <interval> " << interval << " </interval>" << std::endl;
    out << " <num_steps> " << num_steps << " </num_steps>" << std::endl;
    out << " <num_bins> " << num_bins << " </num_bins> " << std::endl;
    out << " <num_runs> " << num_runs << " </num_runs> " << std::endl;
    out << " <output_> " << std::endl;
    if (output_)
        output_->write(out);
    out << " </output_> " << std::endl;
    out << "</stochastic>" << std::endl;
    out.precision(precision);
    out.imbue(before);
}

namespace {

void add_name(std::vector<std::string_view>& names, std::string_view name)
{
    if (std::find(names.begin(), names.end(), name) == names.end())
        names.push_back(name);
}

std::string joined(const std::vector<std::string_view>& names)
{
    std::string text;
    for (const std::string_view name : names)
        text += (text.empty() ? "" : ", ") + std::string(name);
    return text;
}

// What the fan (the content of "output_") lacks. Its writer always writes one whole: the one
// "histo2D" element, its six one-value lines and its numbers (one matrix or a list of slices).
// A fan that is empty, or whose opening line is lost, is damaged, and one without a line of
// its grid would read as -1.
std::vector<std::string_view> fan_missing(std::string_view fan)
{
    const record_reader outer(fan);
    if (!outer.has("histo2D") || outer.size() != 1 || !outer.missing({}).empty())
        return {"histo2D"};
    const record_reader grid(outer.content("histo2D"));
    std::vector<std::string_view> missing =
        grid.missing({"left", "right", "num_slices", "top", "bottom", "num_y_bins"});
    if (!grid.has("matrix") && !grid.has("slice"))
        add_name(missing, "matrix");
    return missing;
}

// The fields of a <stochastic> record its writer always writes whose element the record lacks
// whole, and what its fan lacks.
std::vector<std::string_view> stochastic_fields_missing(const record_reader& fields)
{
    std::vector<std::string_view> missing =
        fields.missing({"unique_id", "owner_name", "type_name", "target_index", "creation_time",
                        "start_pt", "interval", "num_steps", "num_bins", "num_runs"});
    // The fan holds elements of its own, so it is not one value that must hold no "</".
    if (!fields.has("output_"))
        add_name(missing, "output_");
    else
        for (const std::string_view name : fan_missing(fields.content("output_")))
            add_name(missing, name);
    return missing;
}

// Every run counts once in a slice for each step of its walk that falls in it, so a slice's
// counts add up to the runs times those steps (none, one, at times two). A row that does not
// has lost bins (a row cut short between two of them); "" when every row adds up.
std::string grid_counts_refusal(const histo2D& fan, std::int64_t runs)
{
    if (runs <= 0)
        return "its run count " + std::to_string(runs) + " is not above 0";
    for (const auto& [index, slice] : fan.slices) {
        double sum = 0;
        for (const histo1D::bin& b : slice.bins)
            sum += b.second;
        // Counts read back from 12 significant digits: whole within that.
        const double steps = sum / static_cast<double>(runs);
        if (std::abs(steps - std::round(steps)) > 1e-6)
            return "row " + std::to_string(index) + " of its grid counts " +
                   record_number_text(sum, 12) + ", which is no whole multiple of its " +
                   std::to_string(runs) + " runs: bins of it are lost";
    }
    return {};
}

// Each row of a fan's grid carries its slice index: the rows run 0 to the slice count less
// one, one row each, or a row has been lost (or added) and the fan would be read and rewritten
// without it. "" when they do; otherwise what is wrong, for the user.
std::string grid_rows_refusal(const histo2D& fan)
{
    const std::int64_t slices = fan.num_slices;
    std::vector<std::int64_t> absent;
    std::int64_t outside = 0;
    for (const auto& [index, slice] : fan.slices)
        if (index < 0 || index >= slices)
            ++outside;
    for (std::int64_t k = 0; k < slices && absent.size() < 5; ++k)
        if (fan.slices.count(k) == 0)
            absent.push_back(k);
    const std::int64_t rows = fan.matrix_rows();
    if (absent.empty() && outside == 0 && (rows < 0 || rows == slices))
        return {};
    std::string why = "its fan of " + std::to_string(slices) + " slices should hold rows 0 to " +
                      std::to_string(slices - 1);
    if (!absent.empty()) {
        why += absent.size() == 1 ? ": row " : ": rows ";
        for (std::size_t i = 0; i < absent.size(); ++i)
            why += (i == 0 ? "" : ", ") + std::to_string(absent[i]);
        why += absent.size() == 1 ? " is missing" : " are missing";
    } else if (outside > 0) {
        why += outside == 1 ? std::string(": a row stands outside them")
                            : ": " + std::to_string(outside) + " rows stand outside them";
    } else {
        why += ": its matrix holds " + std::to_string(rows) + " rows";
    }
    return why;
}

// The fan's time span lies between the first and the last day a date of the program can hold
// (years 1 to 9999), or the record is damaged: drawing it in market time would count sessions
// to a time no date can name. "" when it does; otherwise what is wrong, for the user.
std::string fan_span_refusal(const histo2D& fan)
{
    static const double first_day = platform::EncodeDate(1, 1, 1);
    static const double after_last_day = platform::EncodeDate(9999, 12, 31) + 1.0;
    const auto holdable = [](double t) { return t >= first_day && t < after_last_day; };
    if (holdable(fan.left) && holdable(fan.right))
        return {};
    return "its fan's time span " + record_number_text(fan.left, 12) + " to " +
           record_number_text(fan.right, 12) + " holds a time no date can";
}

} // namespace

bool stochastic_analyzer::read_tagged_text(std::string_view record)
{
    const std::string refused = read_record(record);
    if (!refused.empty())
        log_error("Stochastic Analyzer : record skipped, " + refused);
    return refused.empty();
}

std::string stochastic_analyzer::read_record(std::string_view record)
{
    const record_reader fields(record);
    const std::string id(fields.content("unique_id"));
    if (const auto missing = stochastic_fields_missing(fields); !missing.empty())
        return "cut short : it lacks " + joined(missing) + (id.empty() ? std::string() : " : " + id);
    if (!is_valid_unique_id(id))
        return "identifier not usable : " + id;
    const std::vector<std::string> start = split_string(fields.content("start_pt"), " \t\r\n");
    if (start.size() < 2)
        return "no start point : " + id;
    auto fan = std::make_unique<histo2D>();
    const std::string_view output = fields.content("output_");
    const std::int64_t refused = fan->read(output);
    if (!fan->unread().empty())
        return "its fan is not read whole: " + fan->unread() + " : " + id;
    if (fan->num_slices <= 0 || fan->num_y_bins <= 0)
        return "its fan of " + std::to_string(fan->num_slices) + " slices by " +
               std::to_string(fan->num_y_bins) + " bins holds no grid : " + id;
    if (!fan->grid_paintable())
        return "its fan of " + std::to_string(fan->num_slices) + " slices by " +
               std::to_string(fan->num_y_bins) + " bins is too large to draw : " + id;
    if (const std::string span = fan_span_refusal(*fan); !span.empty())
        return span + " : " + id;
    if (const std::string rows = grid_rows_refusal(*fan); !rows.empty())
        return rows + " : " + id;
    if (const std::string counts = grid_counts_refusal(*fan, fields.integer("num_runs"));
        !counts.empty())
        return counts + " : " + id;
    std::lock_guard hold(task_lock);
    if (worker_ != 0)
        return "a running job is not overwritten : " + id;
    owner_name = fields.text("owner_name");
    type_name = fields.text("type_name");
    target_index = fields.text("target_index");
    state = task_done_ok;
    unique_id = id;
    finished = true;
    start_pt = vector2D(string_to_double(start[0]), string_to_double(start[1]));
    interval = fields.number("interval");
    num_steps = fields.integer("num_steps");
    num_bins = fields.integer("num_bins");
    num_runs = fields.integer("num_runs");
    creation_time = fields.number("creation_time");
    output_ = std::move(fan);
    if (refused > 0)
        log_error("Stochastic Analyzer : record " + id + " : " + std::to_string(refused) +
                  " bin indexes outside the fan's bins left out");
    selection.reset();
    return {};
}

std::vector<std::unique_ptr<stochastic_analyzer>> read_stochastic_records(std::string_view text)
{
    std::vector<std::unique_ptr<stochastic_analyzer>> found;
    std::size_t from = 0;
    for (;;) {
        const element_offsets at = find_tagged_element(text, "stochastic", from);
        if (!at.found())
            break;
        auto entry = std::make_unique<stochastic_analyzer>();
        if (entry->read_tagged_text(tagged_element_raw_content(text, at, "stochastic")))
            found.push_back(std::move(entry));
        from = at.close_pos + 1;
    }
    return found;
}

// --- Painting ---------------------------------------------------------------------------------

const std::vector<double>& stochastic_analyzer::market_time_percentages()
{
    static const std::vector<double> list{50, 66, 75, 80, 90, 95};
    return list;
}

const std::vector<double>& stochastic_analyzer::median_percentages()
{
    static const std::vector<double> list{0.01, 50, 66, 75, 80, 90, 95};
    return list;
}

bool stochastic_analyzer::done_ok() const
{
    std::lock_guard hold(task_lock);
    return state == task_done_ok && output_ != nullptr;
}

void stochastic_analyzer::draw_market_time_bands(platform::canvas& canvas, const rectangle& data,
                                                 const rectangle& screen, int,
                                                 platform::TColor label_colour) const
{
    if (done_ok())
        output_->draw_market_time_percentile_bands(canvas, data, screen,
                                                   market_time_percentages(), label_colour,
                                                   region);
}

void stochastic_analyzer::draw_calendar_time_bands(platform::canvas& canvas,
                                                   const rectangle& data,
                                                   const rectangle& screen,
                                                   platform::TColor label_colour) const
{
    if (done_ok())
        output_->draw_percentile_bands(canvas, data, screen, median_percentages(),
                                       label_colour);
}

void stochastic_analyzer::draw_density(platform::canvas& canvas, const rectangle& data,
                                       const rectangle& screen, colour_map& map) const
{
    if (done_ok())
        output_->draw_density(canvas, data, screen, map);
}

std::unique_ptr<platform::bitmap> stochastic_analyzer::new_density_bitmap(colour_map& map) const
{
    if (!done_ok())
        return nullptr;
    return output_->new_density_bitmap(map);
}

void stochastic_analyzer::draw_market_time_bands_with_median(platform::canvas& canvas,
                                                             const rectangle& data,
                                                             const rectangle& screen,
                                                             platform::TColor label_colour) const
{
    if (done_ok())
        output_->draw_market_time_percentile_bands(canvas, data, screen, median_percentages(),
                                                   label_colour, region);
}

void stochastic_analyzer::draw_market_time_density(platform::canvas& canvas,
                                                   const rectangle& data,
                                                   const rectangle& screen,
                                                   colour_map& map) const
{
    if (done_ok())
        output_->draw_market_time_density(canvas, data, screen, map, region);
}

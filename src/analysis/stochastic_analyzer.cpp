#include "analysis/stochastic_analyzer.h"

#include <algorithm>
#include <cctype>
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

// Whether the element is there whole: opened, closed, and holding no closing tag (a field cut
// short runs on to a later closing tag of its name).
bool whole_field(std::string_view text, std::string_view tag)
{
    const element_offsets at = find_tagged_element(text, tag);
    return at.found() && tagged_element_raw_view(text, at, tag).find("</") == std::string_view::npos;
}

// The element that opens the text (after blanks) and closes at its end (before blanks), as a
// fan's parts stand; its content, or nothing. The closing tag is looked for from the end: a
// fan of millions of numbers is not searched through for it.
std::optional<std::string_view> enclosing(std::string_view text, std::string_view tag)
{
    constexpr std::string_view blanks = " \t\r\n";
    const std::string opening = "<" + std::string(tag) + ">";
    const std::string closing = "</" + std::string(tag) + ">";
    const std::size_t first = text.find_first_not_of(blanks);
    const std::size_t last = text.find_last_not_of(blanks);
    if (first == std::string_view::npos || text.compare(first, opening.size(), opening) != 0 ||
        last + 1 < first + opening.size() + closing.size() ||
        text.compare(last + 1 - closing.size(), closing.size(), closing) != 0)
        return std::nullopt;
    const std::size_t start = first + opening.size();
    return text.substr(start, last + 1 - closing.size() - start);
}

// What the fan lacks. The fan is optional (a record of an analyser without one has an empty
// "output_"), but a part of it that is there must stand whole: a fan whose opening line is lost
// is damaged, not absent, and one without a line of its grid would read as -1.
std::string fan_missing(std::string_view record)
{
    const std::size_t open = find_text(record, "<output_>");
    const std::size_t close = record.rfind("</output_>");
    if (open == std::string_view::npos)
        return close == std::string_view::npos && find_text(record, "<histo2D>") == std::string_view::npos
                   ? std::string()
                   : std::string("output_");
    if (close == std::string_view::npos || close < open)
        return "output_";
    const std::string_view fan = record.substr(open + 9, close - open - 9);
    if (fan.find_first_not_of(" \t\r\n") == std::string_view::npos)
        return {};
    const auto grid = enclosing(fan, "histo2D");
    if (!grid)
        return "histo2D";
    // The grid's lines stand before its numbers, which are one matrix or a list of slices.
    std::size_t numbers_at = find_text(*grid, "<matrix>");
    if (numbers_at == std::string_view::npos)
        numbers_at = find_text(*grid, "<slice>");
    const std::string_view head = grid->substr(0, numbers_at);
    std::string missing;
    for (const std::string_view tag :
         {"left", "right", "num_slices", "top", "bottom", "num_y_bins"})
        if (!whole_field(head, tag))
            missing += (missing.empty() ? "" : ", ") + std::string(tag);
    const std::string_view numbers =
        numbers_at == std::string_view::npos ? std::string_view() : grid->substr(numbers_at);
    if (!enclosing(numbers, "matrix") && !find_tagged_element(numbers, "slice").found())
        missing += (missing.empty() ? "" : ", ") + std::string("matrix");
    return missing;
}

// The fields of a <stochastic> record its writer always writes, whose element the record lacks
// whole, and what its fan lacks.
std::string stochastic_fields_missing(std::string_view record)
{
    std::string missing;
    for (const std::string_view tag : {"unique_id", "owner_name", "type_name", "target_index",
                                       "creation_time", "start_pt", "interval", "num_steps",
                                       "num_bins", "num_runs"})
        if (!whole_field(record, tag))
            missing += (missing.empty() ? "" : ", ") + std::string(tag);
    if (const std::string fan = fan_missing(record); !fan.empty())
        missing += (missing.empty() ? "" : ", ") + fan;
    return missing;
}

} // namespace

bool stochastic_analyzer::read_tagged_text(std::string_view record)
{
    const std::string id = tagged_value(record, "unique_id");
    if (const std::string missing = stochastic_fields_missing(record); !missing.empty()) {
        log_error("Stochastic Analyzer : record skipped, cut short : it lacks " + missing +
                  (id.empty() ? std::string() : " : " + id));
        return false;
    }
    if (!is_valid_unique_id(id)) {
        log_error("Stochastic Analyzer : record skipped, identifier not usable : " + id);
        return false;
    }
    const std::vector<std::string> start = split_string(tagged_value(record, "start_pt"), " \t\r\n");
    if (start.size() < 2) {
        log_error("Stochastic Analyzer : record skipped, no start point : " + id);
        return false;
    }
    auto fan = std::make_unique<histo2D>();
    const element_offsets at = find_tagged_element(record, "output_");
    const std::int64_t refused = fan->read(tagged_element_raw_view(record, at, "output_"));
    if (!fan->grid_paintable()) {
        log_error("Stochastic Analyzer : record skipped, its fan of " +
                  std::to_string(fan->num_slices) + " slices by " +
                  std::to_string(fan->num_y_bins) + " bins is too large to draw : " + id);
        return false;
    }
    std::lock_guard hold(task_lock);
    if (worker_ != 0)
        return false;  // a running job is not overwritten
    owner_name = unescape_tagged_text(tagged_value(record, "owner_name"));
    type_name = unescape_tagged_text(tagged_value(record, "type_name"));
    target_index = unescape_tagged_text(tagged_value(record, "target_index"));
    state = task_done_ok;
    unique_id = id;
    finished = true;
    start_pt = vector2D(string_to_double(start[0]), string_to_double(start[1]));
    interval = string_to_double(tagged_value(record, "interval"));
    num_steps = string_to_int(tagged_value(record, "num_steps"));
    num_bins = string_to_int(tagged_value(record, "num_bins"));
    num_runs = string_to_int(tagged_value(record, "num_runs"));
    creation_time = string_to_double(tagged_value(record, "creation_time"));
    output_ = std::move(fan);
    if (refused > 0)
        log_error("Stochastic Analyzer : record " + id + " : " + std::to_string(refused) +
                  " bin indexes outside the fan's bins left out");
    selection.reset();
    return true;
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

/*
 * Brings a share's end-of-day history in from a download, a pane's text or a file, then merges it
 * into the stored file, overwrites that file or saves it converted elsewhere. Downloads and
 * background writes are jobs that share one job id; each job publishes its result under its mutex,
 * and the end handler looks it up by id, copies it and removes the job. Downloads are kept as
 * temporary files remembered by device and inode, so that clean-up deletes no other file. A write
 * reads the whole history first, then makes the new file and puts it in place within the share's
 * turn.
 */
#include "archive_upkeep/eod_import.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <optional>
#include <utility>
#include <sys/stat.h>
#include <unistd.h>

#include "archive/archive_folder.h"
#include "archive/eod_file.h"
#include "archive/share_file_writes.h"
#include "archive/share_turn.h"
#include "archive_upkeep/archive_windows_owner.h"
#include "archive_upkeep/csv_import.h"
#include "archive_upkeep/price_csv_check.h"
#include "platform/datetime.h"
#include "platform/files.h"
#include "platform/http.h"
#include "platform/number_text.h"
#include "platform/text_codec.h"
#include "runtime/job_owner.h"
#include "runtime/logs.h"
#include "text/string_helpers.h"
#include "text/text_tables.h"
#include "text/file_text.h"
#include "text/one_line.h"

// --- The download ---------------------------------------------------------------------------

csv_download_job::csv_download_job(std::string url, std::chrono::milliseconds connect_timeout,
                                   std::chrono::milliseconds stall_timeout)
    : job("Price History Download"), url_(std::move(url)),
      client_(std::make_unique<platform::http_client>())
{
    client_->set_connect_timeout(connect_timeout);
    // A download that keeps moving is never cut; one that stalls is.
    client_->set_transfer_timeout(std::chrono::milliseconds(0));
    client_->set_stall_timeout(stall_timeout);
    // Bounded as every page the program downloads for its data (the Batch Downloader's too).
    client_->set_max_body_size(platform::page_size_limit);
}

csv_download_job::~csv_download_job() = default;

// run() publishes the flag, the text and the problem in one locked step, so a caller that sees
// true here finds the matching text in text().
bool csv_download_job::succeeded() const
{
    std::lock_guard hold(mutex_);
    return succeeded_;
}

std::string csv_download_job::text() const
{
    std::lock_guard hold(mutex_);
    return text_;
}

std::string csv_download_job::problem() const
{
    std::lock_guard hold(mutex_);
    return problem_;
}

// run() looks at the stop flag only after get() has returned, so a stop has to reach the transfer
// itself through the client.
void csv_download_job::on_stop()
{
    client_->abort();
}

// Fetches, decodes and checks the page, then publishes the outcome. A page must pass each stage in
// turn: `ok` is set by a completed get() and taken back by a stop, an empty body, a refused
// decoding or a text that is no price history.
void csv_download_job::run()
{
    set_status("Downloading the price history");
    client_->set_url(url_);
    std::string body;
    std::string problem;
    bool ok = false;
    try {
        client_->get(body);
        ok = true;
    } catch (const platform::http_error& e) {
        // The client's own size limit is told apart by its reason phrase, so that the user reads
        // the limit that was passed instead of the general error text.
        problem = client_->reason_phrase() == platform::reply_too_large_reason
                      ? "page too large (over " +
                            platform::byte_size_text(platform::page_size_limit) + ")"
                      : std::string(e.what());
    }
    // Tested before the body and before any error text: whatever a stopped transfer threw or left
    // behind, it is reported as a cancel.
    if (stop_requested()) {
        ok = false;
        problem = "cancelled";
    } else if (ok && body.empty()) {
        ok = false;
        problem = "the server sent nothing";
    } else if (ok) {
        // An empty `refused` means that the reply could be decoded. From here on `body` is the
        // decoded text, which is what the check below reads and the pane later shows.
        platform::outside_text read = platform::reply_text(*client_, body);
        ok = read.refused.empty();
        problem = read.refused;
        body = std::move(read.text);
    }
    if (ok) {
        // A server answers a share it does not know with a page of its own (an HTML error
        // page with a success status): that is no history, and the pane is not filled with it
        // as if it were one.
        const std::string why = not_a_price_history(body);
        // Asked again because a stop also cuts the check short, and not_a_price_history then
        // answers with an empty reason, which would otherwise pass for valid prices.
        if (stop_requested()) {
            ok = false;
            problem = "cancelled";
        } else if (!why.empty()) {
            ok = false;
            problem = "not price data (" + why + "), nothing written";
        }
    }
    {
        // The three fields change together; after a failure the text is empty, so no part of a
        // refused page can reach the pane.
        std::lock_guard hold(mutex_);
        succeeded_ = ok;
        text_ = ok ? std::move(body) : std::string();
        problem_ = problem;
    }
    if (ok)
        set_progress(100);
    // A cancel is no failure: it is named for what it was.
    set_status(ok ? "Downloaded" : stop_requested() ? "Download cancelled" : "Download failed: " + problem);
    if (!ok && !stop_requested())
        set_failure(problem);
}

// Gives the reason why the text is no price history. An empty answer means either valid or
// stopped, so the caller has to look at stop_requested() to tell the two apart.
std::string csv_download_job::not_a_price_history(const std::string& text) const
{
    const price_csv_check check =
        check_price_csv(text, [this](double) { return !stop_requested(); });
    // A stop is said by the download's own end.
    return check.valid || stop_requested() ? std::string() : check.problem;
}

// --- Files of our own -----------------------------------------------------------------------

namespace {

// Uses lstat, so a symbolic link is examined itself and fails the regular-file test instead of
// lending the identity of its target. The outputs are set only on success.
bool identity_of(const std::string& path, unsigned long long& device, unsigned long long& inode)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    device = static_cast<unsigned long long>(st.st_dev);
    inode = static_cast<unsigned long long>(st.st_ino);
    return true;
}

} // namespace

// Closes the descriptor only; the file stays on disk until remove_owned_file is called for it.
owned_file::~owned_file()
{
    if (fd_ >= 0)
        ::close(fd_);
}

// The source is left with -1, so that one object alone closes the descriptor. Vectors of
// owned_file rely on this when they grow.
owned_file::owned_file(owned_file&& other) noexcept
    : path(std::move(other.path)), device(other.device), inode(other.inode),
      fd_(std::exchange(other.fd_, -1))
{
}

// The descriptor held so far is closed before the new one is taken over. Without the self test,
// assigning an object to itself would close the descriptor it goes on holding.
owned_file& owned_file::operator=(owned_file&& other) noexcept
{
    if (this != &other) {
        if (fd_ >= 0)
            ::close(fd_);
        path = std::move(other.path);
        device = other.device;
        inode = other.inode;
        fd_ = std::exchange(other.fd_, -1);
    }
    return *this;
}

// Creates a new file in the folder and fills it with `content`. On success `created` owns the
// path, the identity and the open descriptor; on failure `created` is unchanged, a partly written
// file is unlinked, and the caller reads the reason from errno.
bool create_unique_file(const std::string& folder, const std::string& prefix,
                        const std::string& content, owned_file& created)
{
    // name.back() below needs a folder that is not empty, and errno is set because the caller
    // builds its message from it.
    if (folder.empty()) {
        errno = ENOENT;
        return false;
    }
    std::string name = folder;
    if (name.back() != '/')
        name.push_back('/');
    // mkstemps needs the six X's directly before the suffix, and the 4 passed to it is the length
    // of ".tmp". The prefix "import_" gives a name such as import_aB3xYz.tmp.
    name += prefix + "XXXXXX.tmp";
    // mkstemps writes the chosen name over the X's, so it gets a writable, null-terminated copy;
    // the final path is read back from that buffer.
    std::vector<char> buffer(name.begin(), name.end());
    buffer.push_back('\0');
    // mkstemps opens with O_CREAT | O_EXCL: a name that exists, or a link planted there, is
    // never taken.
    const int fd = ::mkstemps(buffer.data(), 4);
    if (fd < 0)
        return false;
    const std::string path(buffer.data());
    const bool written = platform::write_all(fd, content);
    struct stat st {};
    // The identity is taken from the descriptor, not from the path, so it belongs to the file just
    // written even if the name has come to mean another one.
    if (!written || ::fstat(fd, &st) != 0) {
        // Saved and put back because close and unlink may change errno, and the caller reports the
        // first failure.
        const int error = errno;
        ::close(fd);
        ::unlink(path.c_str());
        errno = error;
        return false;
    }
    // Assigning an empty object first closes a descriptor that `created` may still hold from
    // earlier use.
    created = owned_file();
    created.path = path;
    created.device = static_cast<unsigned long long>(st.st_dev);
    created.inode = static_cast<unsigned long long>(st.st_ino);
    // The descriptor is kept open: until it is closed the inode cannot be given to another file,
    // so the device and inode pair goes on meaning this one.
    created.fd_ = fd;
    return true;
}

// Deletes the file only while its path still leads to the regular file that was created. If the
// name is gone, is now a link or belongs to another file, nothing is deleted and the answer is
// false.
bool remove_owned_file(const owned_file& file)
{
    unsigned long long device = 0;
    unsigned long long inode = 0;
    if (!identity_of(file.path, device, inode) || device != file.device || inode != file.inode)
        return false;
    return ::unlink(file.path.c_str()) == 0;
}

// --- The window's core ----------------------------------------------------------------------

eod_import::eod_import(job_owner& jobs, archive_windows_owner* owner, std::string temp_folder,
                       archive_location archive)
    : jobs_(jobs), owner_(owner), temp_folder_(std::move(temp_folder)), archive_(std::move(archive))
{
}

// The end handlers passed to the job owner capture `this`, so a job still under way has to be
// discarded before the object goes.
eod_import::~eod_import()
{
    if (job_id_ != 0)
        jobs_.discard(std::exchange(job_id_, 0));
}

// Takes over the input boxes. Only a to z are raised, whatever the locale, so the bytes of other
// UTF-8 characters pass unchanged. An empty market item keeps the market chosen before.
void eod_import::read_parameters(const std::string& symbol_text, const std::string& market_item)
{
    std::string symbol = symbol_text;
    std::transform(symbol.begin(), symbol.end(), symbol.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'a' && c <= 'z' ? c - 'a' + 'A' : c);
    });
    symbol_ = std::move(symbol);
    if (!market_item.empty())
        market_ = market_item;
}

// An empty path resets the current file and leaves `text` untouched; any other path becomes the
// current file and replaces `text`.
bool eod_import::open(const std::string& path, std::string& text)
{
    if (path.empty()) {
        current_file_ = no_file;
        return false;
    }
    current_file_ = path;
    text = read_outside_file(path).text;
    return true;
}

// Starts a download and returns at once; the rest happens in download_ended. A false for a job
// already running leaves the problem text as it was, while a missing symbol or address sets a new
// one.
bool eod_import::start_download(std::function<void()> ended)
{
    if (busy())
        return false;
    download_cancelled_ = false;
    if (symbol_.empty()) {
        // With the symbol empty, missing_input answers before it looks at the pane, so the "-"
        // never shows in the message.
        download_problem_ = missing_input("-", "Download");
        return false;
    }
    // Without an owner there is nobody to build the address, which is reported like a server that
    // is not configured.
    const std::optional<std::string> url =
        owner_ != nullptr ? owner_->HistoricalPriceUrl(symbol_, market_) : std::nullopt;
    if (!url) {
        download_problem_ =
            "No download address can be built for " + symbol_ + " (" + market_ +
            "): no historical price server with an http or https address is configured (the "
            "<data_download> entries of aux_datasource.info in the installation folder).\n\n"
            "Open a CSV file of the share's prices instead, or paste them into the left pane.";
        return false;
    }
    download_problem_.clear();
    ended_ = std::move(ended);
    job_id_ = jobs_.start(
        std::make_unique<csv_download_job>(*url, connect_timeout, stall_timeout),
        [this](job&) { download_ended(); });
    return job_id_ != 0;
}

// Takes the finished job's results and turns them into a current file and a pane text. The id is
// cleared first and the job removed before ended_ runs, so everything needed is copied out of the
// job beforehand. Both the success and the failure path end with ended_.
void eod_import::download_ended()
{
    job_owner& jobs = jobs_;
    const int id = std::exchange(job_id_, 0);
    // A job that is no longer listed, or is of another type, gives null here and is reported as a
    // lost download.
    const auto* done = dynamic_cast<const csv_download_job*>(jobs.find(id));
    const bool ok = done != nullptr && done->succeeded();
    std::string text = done != nullptr ? done->text() : std::string();
    download_problem_ = done != nullptr ? done->problem() : std::string("the download was lost");
    // A stop that came too late to prevent success does not count as a cancel; the text is then
    // used as usual.
    download_cancelled_ = done != nullptr && !ok && done->stop_requested();
    jobs.remove(id);

    owned_file file;
    // When the temporary file cannot be made, control passes the else branch and reaches the
    // failure lines at the end although `ok` is true; the pane then shows the failure text, since
    // download_cancelled_ is false.
    if (ok && !create_unique_file(temp_folder_, "import_", text, file)) {
        const int error = errno;
        download_problem_ = "could not write a temporary file in " + temp_folder_ + ": " +
                            platform::system_reason(error);
    } else if (ok) {
        // The path is copied before the move on the next line, which takes it out of `file` along
        // with the descriptor.
        current_file_ = file.path;
        own_files_.push_back(std::move(file));
        pane_text_ = std::move(text);
        download_problem_.clear();
        if (ended_)
            ended_();
        return;
    }
    current_file_ = no_file;
    pane_text_ = download_cancelled_ ? download_cancelled_text : download_failed_text;
    if (ended_)
        ended_();
}

namespace {

// The reasons a pane cannot be imported, for the message and the error log.
std::string unreadable_history(const std::string& headline, const csv_reading& reading)
{
    std::string why = headline + "\n\nNo line of the text is a day that can be read";
    if (reading.lines_left_out > 0)
        why += ": " + reading.first_problem;
    // first_problem already describes one line, so only the others are counted: 5 lines left out
    // read "(and 4 more lines)".
    if (reading.lines_left_out > 1)
        why += " (and " + std::to_string(reading.lines_left_out - 1) + " more lines)";
    return why + ".\n\nExpected: " + csv_history_expected + ".";
}

// A title line that cannot be read by its names: nothing was read.
std::string refused_titles_text(const csv_reading& reading)
{
    std::string why = reading.first_problem;
    // The empty test protects why[0], and the cast to unsigned char is needed because toupper is
    // undefined for negative char values.
    if (!why.empty())
        why[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(why[0])));
    return why + ". Nothing was read.\n\nExpected: " + csv_history_expected + ".";
}

// The log gets the message on a single line, while the user's copy keeps its paragraphs. The
// refusals built by write_target for missing input do not come through here and are not logged.
import_result failure(std::string message)
{
    log_error("Import Historical Data : " + on_one_line(message));
    return {import_outcome::failed, std::move(message)};
}

// A failure's text, then why after a blank line.
import_result failed_because(const char* failed, const std::string& why)
{
    std::string message = failed;
    message.append("\n\n").append(why);
    return failure(std::move(message));
}

import_result failed_because(const std::string& why)
{
    return failed_because(eod_import::import_failed_text, why);
}

} // namespace

// Says what the user still has to supply before `command` can run, the symbol before the history;
// an empty answer means that nothing is missing.
std::string eod_import::missing_input(const std::string& pane, const char* command) const
{
    if (symbol_.empty())
        return std::string("Type the share's symbol in the Symbol box and choose its market, "
                           "then press ") + command + " again.";
    if (is_blank(pane))
        return std::string("There is no price history to import: open a CSV file, download "
                           "one or paste it into the left pane, then press ") + command +
               " again.";
    return {};
}

namespace {

std::string day_text(platform::TDateTime date)
{
    return platform::FormatDateTime("d mmm yyyy", date);
}

std::string counted(std::size_t n, const char* one, const char* many)
{
    return std::to_string(n) + " " + (n == 1 ? one : many);
}

// "12 Dec 2026, 13 Dec 2026 and 4 more", lines named when `lines`.
std::string day_list_text(const listed_days& days, bool lines)
{
    std::string text;
    for (std::size_t k = 0; k < days.first.size(); ++k) {
        if (k > 0)
            text += ", ";
        text += day_text(days.first[k].date);
        if (lines)
            text += " (line " + std::to_string(days.first[k].line) + ")";
    }
    // `count` is the full number and `first` may list fewer: 6 counted with 2 listed ends in "and
    // 4 more".
    if (days.count > days.first.size())
        text += " and " + std::to_string(days.count - days.first.size()) + " more";
    return text;
}

// The lines of a history left out for a day an earlier line gave, after a sentence.
std::string dropped_lines_text(const listed_days& repeated)
{
    // The wording for one line reads repeated.first.front(), so a count of 1 requires that its day
    // is listed.
    if (repeated.count == 1) {
        const auto& first = repeated.first.front();
        return " 1 line dropped: a second line for " + day_text(first.date) + " (line " +
               std::to_string(first.line) + ").";
    }
    if (repeated.count > 1)
        return " " + std::to_string(repeated.count) +
               " lines dropped, each a further line for a day an earlier line gave: " +
               day_list_text(repeated, true) + ".";
    return {};
}

// What a merge did, in a few short sentences: the days written (new, and replaced with the
// dates), the days the history gave with the figures already stored, and the lines dropped.
std::string merge_summary(const eod_merge_report& report, const std::string& eod_path)
{
    // Builds the message piece by piece, each later sentence bringing its own leading space so
    // that it can be left out whole.
    std::string text = report.written() == 0
                           ? "No day written to " + eod_path
                           : counted(report.written(), "day", "days") + " written to " + eod_path;
    // Collects what goes after the colon: 3 new and 2 replaced days give ": 3 new, 2 replaced
    // (...)", with the replaced days listed in the brackets. With neither kind the colon is
    // dropped too.
    std::vector<std::string> kinds;
    if (report.new_days > 0 && report.written() > 0)
        kinds.push_back(std::to_string(report.new_days) + " new");
    if (report.replaced.count > 0)
        kinds.push_back(std::to_string(report.replaced.count) + " replaced (" +
                        day_list_text(report.replaced, false) + ")");
    if (!kinds.empty())
        text += ": " + join_strings(kinds, ", ");
    text += ".";
    if (report.unchanged.count > 0)
        text += " " + counted(report.unchanged.count, "day", "days") + " unchanged (" +
                day_list_text(report.unchanged, false) + ").";
    text += dropped_lines_text(report.repeated);
    if (report.stored_repeats > 0)
        text += " " + counted(report.stored_repeats, "repeated row", "repeated rows") +
                " of the stored file dropped.";
    return text;
}

// Adds the leading space and the full stop only when there is something to tell, so the result can
// be appended to any sentence.
std::string left_out_text(const csv_reading& reading)
{
    const std::string left_out = csv_left_out_text(reading);
    return left_out.empty() ? left_out : " " + left_out + ".";
}

// The percent of the progress that goes to reading; writing gets the other 40. Half the text read
// shows 30, half the rows written shows 80.
constexpr double reading_share = 60.0;

} // namespace

const char* const eod_import::write_stopped_text =
    "Stopped: the end-of-day file was left as it was.";

namespace {

// The history read whole from its source; what the user is told when it cannot be written,
// or nothing when it holds days to write.
std::optional<import_result> read_import_history(const import_source& source,
                                                 csv_history& history,
                                                 const csv_progress& reading)
{
    // A source with a path is read from that file and its text is ignored; only an empty path
    // makes the text count.
    const history_read read = source.path.empty()
                                  ? read_csv_history_text(source.text, history, reading)
                                  : read_csv_history_file(source.path, history, reading);
    switch (read) {
    case history_read::days: return std::nullopt;
    case history_read::stopped:
        return import_result{import_outcome::stopped, eod_import::write_stopped_text};
    case history_read::unreadable: return failed_because("Could not read " + source.path + ".");
    case history_read::titles_refused:
        return failed_because(eod_import::import_failed_text,
                              refused_titles_text(history.reading));
    // Leaves the switch for the message below, which explains which lines could not be read.
    case history_read::no_day: break;
    }
    return failure(unreadable_history(eod_import::import_failed_text, history.reading));
}

// What a merge or an overwrite did to the end-of-day file.
struct eod_written {
    bool merge = false;  // merged into a stored file, else written over it or started
    eod_merge_report report;
    eod_replacement replaced;
    int error = 0;       // when it failed, the errno of the call that did
};

// The new file made as the command's copy, then put in place: with the folder's lock held
// throughout, in the share's turn.
eod_written write_eod_copy(share_file_writes& writes, import_write kind,
                           const csv_history& history, const std::string& eod_path,
                           const std::string& symbol, const std::string& market,
                           const csv_progress& writing)
{
    eod_written done;
    std::lock_guard guard(instrument_folder_lock(file_folder(eod_path)));
    // A share without an end-of-day file gets one: there is nothing yet to merge into.
    done.merge = kind == import_write::merge && std::filesystem::exists(eod_path);
    // Each day once, as a merge writes it: the first line of a day gives its row.
    const history_write copy =
        done.merge ? merge_history_into_eod(writes, history, eod_path, symbol, market,
                                            done.report, writing)
                   : write_history_days(writes, history, eod_path,
                                        write_eod_header(symbol, market), done.report.repeated,
                                        writing);
    // Nothing has been put in place yet, so returning here leaves the stored file as it was. A
    // stop heard during the copy overrides the copy's own result, so that it is not told as a
    // failure.
    if (copy != history_write::written) {
        // Taken at once, before another call can change errno.
        done.error = errno;
        done.replaced.outcome = writes.stopped() ? history_write::stopped : copy;
        return done;
    }
    // An overwrite keeps the file it replaces aside: the history may hold less than it.
    done.replaced = replace_eod_file(writes, eod_path, kind == import_write::overwrite);
    // Stored after a success as well, where it means nothing; written_outcome reads it only when
    // the write failed or the old file could not be kept.
    done.error = errno;
    return done;
}

// What the user is told of a write that ran.
import_result written_outcome(const eod_written& done, const csv_history& history,
                              const std::string& eod_path)
{
    // Tested before the outcome, so that a file that could not be kept aside gets its own
    // explanation and not the general one.
    if (done.replaced.not_kept)
        return failed_because("Could not keep " + eod_path + " aside (" +
                              platform::system_reason(done.error) +
                              "), so it was left as it was and nothing was written.");
    if (done.replaced.outcome == history_write::stopped)
        return {import_outcome::stopped, eod_import::write_stopped_text};
    // A merge that failed with errno 0 had no failing system call: the stored file held nothing to
    // merge into. In the other cases errno gives the reason.
    if (done.replaced.outcome == history_write::failed)
        return failed_because("Could not write " + eod_path + ": " +
                              (done.merge && done.error == 0
                                   ? std::string("it holds nothing to merge into")
                                   : platform::system_reason(done.error)) +
                              ".");
    std::string message = eod_import::import_succeeded_text;
    message += "\n\n";
    // Without a merge the report holds only the repeated lines, so the days written are the
    // difference: 250 days read with 2 repeated give "248 days written".
    message += done.merge ? merge_summary(done.report, eod_path)
                          : counted(history.days.size() - done.report.repeated.count, "day",
                                    "days") +
                                " written to " + eod_path + "." +
                                dropped_lines_text(done.report.repeated);
    if (!done.replaced.kept.empty())
        message += " The file it replaced is kept as " + done.replaced.kept + ".";
    message += left_out_text(history.reading);
    return {import_outcome::succeeded, message};
}

// A thousandth of the work, for a look's step.
std::size_t thousandths(double done)
{
    // The clamp keeps values outside 0 to 1 from reaching the conversion to an unsigned type;
    // 0.4567 gives 456.
    return static_cast<std::size_t>(std::clamp(done, 0.0, 1.0) * 1000.0);
}

} // namespace

// The one path by which merges and overwrites reach the end-of-day file, from a job or directly.
// The history is read before the share's turn is asked for, so a long text does not hold up other
// work on the share. Inside the turn write_eod_copy takes the folder lock, so the order is turn
// first, lock second.
import_result write_history_into_eod(import_write kind, const import_source& source,
                                     const std::string& eod_path, const std::string& symbol,
                                     const std::string& market,
                                     const std::function<bool(double percent)>& progress)
{
    // Every look for a stop, from the first line read to the rename, is one of the command's
    // writes: a stop heard at any of them leaves the end-of-day file as it was.
    double percent = 0.0;
    // Each look for a stop also reports progress, by passing on the current `percent`; a false
    // answer is a stop. With an empty `progress` the write cannot be stopped.
    share_file_writes writes(
        [&](const file_write_step&) { return progress && !progress(percent); });
    // Makes the callback for one phase by mapping its 0 to 1 onto a part of the whole: looked(60,
    // 40) called with 0.5 sets 80 percent. The result is turned round because stop_heard is true
    // for a stop, whereas these callbacks return true to go on.
    const auto looked = [&](double first, double share) {
        return [&writes, &percent, first, share](double done) {
            percent = first + share * done;
            return !writes.stop_heard({file_write_look::text, thousandths(done), 1000});
        };
    };
    csv_history history;
    // A history that is unreadable, empty or stopped ends here, before the turn, the lock and any
    // write.
    if (std::optional<import_result> refused =
            read_import_history(source, history, looked(0.0, reading_share)))
        return *refused;
    eod_written done;
    run_in_share_turn(
        file_folder(eod_path), [&] { return writes.stop_heard({file_write_look::text, 0, 0}); },
        [&] {
            done = write_eod_copy(writes, kind, history, eod_path, symbol, market,
                                  looked(reading_share, 100.0 - reading_share));
        });
    return written_outcome(done, history, eod_path);
}

eod_write_job::eod_write_job(import_write kind, import_source source, std::string eod_path,
                             std::string symbol, std::string market)
    : job(kind == import_write::merge ? "Price History Merge" : "Price History Overwrite"),
      kind_(kind), source_(std::move(source)), eod_path_(std::move(eod_path)),
      symbol_(std::move(symbol)), market_(std::move(market))
{
}

import_result eod_write_job::result() const
{
    std::lock_guard hold(mutex_);
    return result_;
}

// Runs the whole write on the job's side and keeps the result for write_ended, which fetches it
// through result().
void eod_write_job::run()
{
    set_status(kind_ == import_write::merge ? "Merging the price history of " + symbol_
                                            : "Writing the price history of " + symbol_);
    // Starts at -1 so that the first report, 0 percent, counts as a change and is shown.
    int shown = -1;
    import_result result = write_history_into_eod(
        kind_, source_, eod_path_, symbol_, market_, [&](double percent) {
            // Whole percents only: the owner's listeners need no more.
            if (static_cast<int>(percent) != shown) {
                shown = static_cast<int>(percent);
                set_progress(shown);
            }
            // A false from either part stops the write. The stop flag is asked first, so a job
            // told to stop does not enter the pause point.
            return !stop_requested() && pause_point();
        });
    // Set outright, since the last look may have reported less than 100.
    if (result.outcome == import_outcome::succeeded)
        set_progress(100);
    set_status(result.outcome == import_outcome::succeeded ? "Written"
               : result.outcome == import_outcome::stopped ? "Stopped: nothing written"
                                                           : "Failed: nothing written");
    // A stop ends the job cancelled; a refusal or a failed write is a failed job.
    const bool refused = result.outcome == import_outcome::failed ||
                         result.outcome == import_outcome::nothing;
    {
        // `result` is moved from here, so the status and `refused` had to be worked out before
        // this block.
        std::lock_guard hold(mutex_);
        result_ = std::move(result);
    }
    // Only a short reason goes to the job; the full message travels in result_, and write_ended
    // uses the job's error only when that message is empty.
    if (refused)
        set_failure("nothing written");
}

// Checks the input and finds the file to write. An empty answer means that `refused` says why;
// otherwise `refused` is left alone and the path is returned.
std::string eod_import::write_target(const import_source& source, import_write kind,
                                     import_result& refused) const
{
    const char* command = kind == import_write::merge ? "Merge" : "Overwrite";
    // A file is a history the window holds too long to show: it is not blank.
    const std::string& pane = source.path.empty() ? source.text : source.path;
    if (const std::string missing = missing_input(pane, command); !missing.empty()) {
        refused = {import_outcome::nothing, missing};
        return {};
    }
    const std::string eod_path = eod_file_path(archive_, symbol_, market_);
    // An empty path is taken to mean that the share list does not know this symbol and market.
    if (eod_path.empty())
        refused = failed_because("The share list has no share " + symbol_ + " on " + market_ + ".");
    return eod_path;
}

// Merges on the caller's thread and returns when it is finished. No progress function is passed,
// so it can be neither followed nor stopped; start_write does the same work as a job.
import_result eod_import::merge(const std::string& pane)
{
    import_result refused;
    const import_source source{std::string(), pane};
    const std::string eod_path = write_target(source, import_write::merge, refused);
    if (eod_path.empty())
        return refused;
    return write_history_into_eod(import_write::merge, source, eod_path, symbol_, market_, {});
}

// Works like merge(), also on the caller's thread, but the stored rows do not enter the new file;
// the file it replaces is kept aside.
import_result eod_import::overwrite(const std::string& pane)
{
    import_result refused;
    const import_source source{std::string(), pane};
    const std::string eod_path = write_target(source, import_write::overwrite, refused);
    if (eod_path.empty())
        return refused;
    return write_history_into_eod(import_write::overwrite, source, eod_path, symbol_, market_,
                                  {});
}

// Starts the write as a job and returns at once. A false with no text in `refused` means that a
// job is already running; the other refusals carry a message to show.
bool eod_import::start_write(import_write kind, import_source source,
                             std::function<void(const import_result&)> ended,
                             import_result& refused)
{
    if (busy()) {
        refused = {};
        return false;
    }
    const std::string eod_path = write_target(source, kind, refused);
    if (eod_path.empty())
        return false;
    // Stored before the start, because write_ended takes the callback from this member when the
    // job ends.
    write_ended_ = std::move(ended);
    job_id_ = jobs_.start(std::make_unique<eod_write_job>(kind, std::move(source), eod_path,
                                                          symbol_, market_),
                          [this](job&) { write_ended(); });
    // An id of 0 means that no job was started, and the caller learns it from `refused`.
    if (job_id_ == 0)
        refused = failed_because("The program is shutting down.");
    return job_id_ != 0;
}

void eod_import::write_ended()
{
    // The owner and the id are kept in locals because jobs.remove runs after the callback, when
    // the members may no longer exist.
    job_owner& jobs = jobs_;
    const int id = std::exchange(job_id_, 0);
    const auto* done = dynamic_cast<const eod_write_job*>(jobs.find(id));
    import_result result = done != nullptr
                               ? done->result()
                               : import_result{import_outcome::failed, "The merge was lost."};
    // A job that failed by throwing has no outcome of its own.
    if (done != nullptr && done->state() == job_state::failed && result.message.empty())
        result = failed_because("The merge failed: " + done->error());
    else if (done != nullptr && done->state() == job_state::cancelled &&
             result.outcome == import_outcome::nothing)
        result = {import_outcome::stopped, write_stopped_text};
    // Told while the job is still listed, so that its progress shows how it ended; this
    // object may be gone afterwards.
    const auto ended = std::move(write_ended_);
    if (ended)
        ended(result);
    jobs.remove(id);
}

import_result eod_import::save_to_file(const std::string& pane, const std::string& output_path,
                                       std::string& converted)
{
    return save_to_file(import_source{std::string(), pane}, output_path, converted);
}

// Converts a history into an end-of-day file at a path of the caller's choice, on the caller's
// thread and without touching the share's stored file. An empty output path gives a default
// result, with no message and no log entry.
import_result eod_import::save_to_file(const import_source& source,
                                       const std::string& output_path, std::string& converted)
{
    if (output_path.empty())
        return {};
    // Only pane text is tested for blankness; a file's content is judged when it is read.
    if (source.path.empty() && is_blank(source.text))
        return {import_outcome::nothing,
                "There is no price history to convert: open a CSV file, download one or paste "
                "it into the left pane, then press Save to File again."};
    csv_history history;
    const history_read read = source.path.empty() ? read_csv_history_text(source.text, history)
                                                  : read_csv_history_file(source.path, history);
    if (read == history_read::unreadable)
        return failed_because(conversion_failed_text, "Could not read " + source.path + ".");
    if (read == history_read::titles_refused)
        return failed_because(conversion_failed_text, refused_titles_text(history.reading));
    if (read != history_read::days)
        return failure(unreadable_history(conversion_failed_text, history.reading));
    // With the header block of the share in the boxes, so that the file serves as its end-of-day
    // file: every reader takes the first four lines of one for its header.
    if (write_history_rows(history, output_path, write_eod_header(symbol_, market_)) !=
        history_write::written) {
        // Taken before the message is put together, since the calls made for that may change
        // errno.
        const int error = errno;
        return failed_because(conversion_failed_text, "Could not write " + output_path + ": " +
                                                          platform::system_reason(error) + ".");
    }
    // Cleared because the next call appends. Reading the file back gives the caller what is really
    // on disk, header included.
    converted.clear();
    if (!append_file_to_string(converted, output_path))
        return failed_because(conversion_failed_text, "Could not read " + output_path + " back.");
    return {import_outcome::succeeded, ""};
}

// Resets the inputs and the current file only; the temporary files, the pane text and a running
// job are left alone.
void eod_import::clear()
{
    symbol_.clear();
    market_ = "LSE";
    current_file_ = no_file;
}

// Deletes the temporary files of earlier downloads and returns how many went. Files that no longer
// match their recorded identity are left on disk and not counted.
int eod_import::remove_own_files()
{
    int removed = 0;
    for (const owned_file& file : own_files_)
        if (remove_owned_file(file))
            ++removed;
    // Comes after the loop because it closes the descriptors, which keep the recorded inodes from
    // being reused while they are compared. The list is emptied even if a file stayed, so a second
    // call does not try it again.
    own_files_.clear();
    // The current file may be one of those just deleted, and its path must not remain as if it
    // could still be opened.
    if (current_file_ != no_file && !std::filesystem::exists(current_file_))
        current_file_ = no_file;
    return removed;
}

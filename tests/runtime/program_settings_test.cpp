/*
 * Checks how program_settings finds its installation folder and how it keeps its logs. The fixture
 * supplies a temporary installation, a clock that the test moves and a dialog recorder, so stamps,
 * file names and messages can be compared exactly. The folder comes from the registry, then the
 * start file, then the program's own folder, so tests prepare these before they build the
 * settings. A log line goes into a short list in memory and to the day's file, or waits in an open
 * batch; activity lines also set the update times that the stall check reads.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>

#include "runtime/logs.h"
#include "runtime/program_settings.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "platform/registry.h"
#include "support/temp_install.h"

namespace {

using platform::EncodeDate;
using platform::EncodeTime;
using platform::TDateTime;

// TDateTime counts in days, so a minute is 1/1440.
constexpr double minute = 1.0 / 1440.0;

// A temporary installation, a clock the test moves, and dialogs that record.
class SettingsTest : public ::testing::Test {
protected:
    SettingsTest()
    {
        // The lambda reads clock_ at each call, so set_time also takes effect on a settings object
        // that already exists.
        platform::set_clock([this] { return clock_; });
        auto recorder = std::make_unique<platform::recording_dialogs>();
        // Ownership of the recorder moves into install_dialogs, so this plain pointer is how the
        // tests reach its messages. It must not be used once the destructor has put the previous
        // dialogs back.
        dialogs_ = recorder.get();
        previous_dialogs_ = platform::install_dialogs(std::move(recorder));
        platform::set_program_path(inst_.root() + "/bin/VelmoraFree");
    }
    ~SettingsTest() override
    {
        platform::install_dialogs(std::move(previous_dialogs_));
        platform::set_program_path({});
        global_settings = nullptr;
    }

    void set_time(TDateTime t) { clock_ = t; }
    std::string log_text(const std::string& name) const { return inst_.read_file("log/" + name); }

    test_support::temp_install inst_;
    TDateTime clock_ = EncodeDate(2006, 12, 11) + EncodeTime(14, 5, 7, 0);
    platform::recording_dialogs* dialogs_ = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs_;
};

using Discovery = SettingsTest;

// Discovery and Logs are aliases of SettingsTest. The test framework takes the suite name from the
// word written here, so the groups can be filtered separately while they share one fixture.
TEST_F(Discovery, RegistryValueWinsOverStartFile)
{
    inst_.write_start_file();
    ASSERT_TRUE(platform::write_registry_string(settings_registry_key, "Path", "/srv/velmora"));
    program_settings settings;
    EXPECT_EQ(settings.get_install_dir(), "/srv/velmora");
    EXPECT_EQ(settings.get_temp_folder(), "/srv/velmora/temp/");
    EXPECT_EQ(find_install_dir(), "/srv/velmora");
    EXPECT_FALSE(settings.termination_requested());
}

TEST_F(Discovery, EmptyRegistryValueFallsBackToStartFile)
{
    // An empty value counts as no value. In the files below, the blanks and the tab around the
    // folder and the region are trimmed, so none of them ends up in a path.
    ASSERT_TRUE(platform::write_registry_string(settings_registry_key, "Path", ""));
    test_support::write_bytes(inst_.config_dir() + "/velmora_free.start",
                              "<start>\n <install_dir>   " + inst_.install_dir() +
                                  "\t </install_dir>\n</start>\n");
    inst_.write_file("velmora.setup", " <region> EU </region>\n");
    program_settings settings;
    EXPECT_EQ(settings.get_install_dir(), inst_.install_dir());
    EXPECT_EQ(settings.get_temp_folder(), inst_.install_dir() + "/temp/");
    EXPECT_EQ(settings.get_region(), "EU");
    EXPECT_TRUE(dialogs_->messages.empty());
}

TEST_F(Discovery, WithoutRegistryAndStartFileTheProgramFolderIsTaken)
{
    program_settings settings;
    EXPECT_EQ(settings.get_install_dir(), inst_.root() + "/bin/");
    // The folder's own trailing "/" is not doubled in the temporary folder, whose paths the
    // user reads in messages.
    EXPECT_EQ(settings.get_temp_folder(), inst_.root() + "/bin/temp/");
    EXPECT_FALSE(settings.termination_requested());
    EXPECT_TRUE(dialogs_->messages.empty());
}

TEST_F(Discovery, StartFileWithoutAFolderStopsTheProgramNamingTheFileAndTheFault)
{
    const std::string start_file = inst_.config_dir() + "/velmora_free.start";
    // The literal is split after \x7f because the E that follows is a hex digit and would be read
    // into the escape. Using sizeof minus 1 keeps the embedded zero bytes and drops only the
    // closing one. The text has "<install_dir" without its ">", so it does not count as an
    // element.
    static const char binary[] = "\x7f" "ELF\x02\x01\x01\0\0\0<install_dir\xff\xfe";
    const struct {
        std::string content;
        std::string fault;
    } cases[] = {
        {"<other> x </other>\n", "it holds no <install_dir> element"},
        {" <install_dir>  </install_dir>\n", "its <install_dir> element is empty"},
        {std::string(binary, sizeof binary - 1),
         "it holds no <install_dir> element"},
        {" \r\n\t\n", "it is empty"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.fault);
        dialogs_->messages.clear();
        test_support::write_bytes(start_file, c.content);
        program_settings settings;
        // A missing start file falls back to the program's folder, but one that is present and
        // names no folder does not: the folder stays empty and the program is asked to stop.
        EXPECT_EQ(settings.get_install_dir(), "");
        EXPECT_TRUE(settings.termination_requested());
        ASSERT_EQ(dialogs_->messages.size(), 1u);
        const std::string& text = dialogs_->messages[0].text;
        EXPECT_EQ(text.substr(0, text.find('\n')), "Could not initialize : VelmoraFree");
        EXPECT_NE(text.find("The start file " + start_file +
                            " names no installation folder: " + c.fault + "."),
                  std::string::npos)
            << text;
        EXPECT_NE(text.find("The file was left as it is"), std::string::npos) << text;
        EXPECT_EQ(test_support::read_bytes(start_file), c.content);
        // Nothing is written at the file-system root.
        settings.write_error_log("lost");
        // The line is still kept in memory. With an empty folder, a path joined from it would
        // begin at "/log/", which the next check rules out.
        EXPECT_EQ(settings.error_log_lines().size(), 1u);
        EXPECT_FALSE(platform::file_exists("/log/error_11-12-2006.log"));
    }

    // One the user may not read (root reads every file, so only another user sees this).
    if (::geteuid() != 0) {
        dialogs_->messages.clear();
        test_support::write_bytes(start_file, " <install_dir> /srv/velmora </install_dir>\n");
        ::chmod(start_file.c_str(), 0);
        // The start file is read during construction, so mode 0 is needed only until the
        // constructor returns. Restoring it before the assertions keeps a failed one from leaving
        // the file unreadable.
        program_settings settings;
        ::chmod(start_file.c_str(), 0644);
        EXPECT_TRUE(settings.termination_requested());
        ASSERT_EQ(dialogs_->messages.size(), 1u);
        EXPECT_NE(dialogs_->messages[0].text.find(start_file +
                                                  " names no installation folder: it could "
                                                  "not be read."),
                  std::string::npos)
            << dialogs_->messages[0].text;
    }
}

TEST_F(SettingsTest, RegionCodes)
{
    inst_.write_start_file();
    inst_.write_file("velmora.setup", " <region> Asia </region>\n");
    program_settings settings;
    EXPECT_EQ(settings.get_region(), "Asia");
}

TEST_F(SettingsTest, MissingSetupFileGivesAnEmptyRegion)
{
    inst_.write_start_file();
    program_settings settings;
    EXPECT_EQ(settings.get_region(), "");
}

using Logs = SettingsTest;

TEST_F(Logs, LinesGoToTheDaysFileWithTheStamp)
{
    inst_.write_start_file();
    program_settings settings;
    inst_.write_file("log/error_11-12-2006.log", "earlier line\n");
    settings.write_error_log("first : failure");
    // 2.5 seconds in days, which takes the stamp from 14:05:07.000 to 14:05:09.500.
    set_time(clock_ + 2.5 / 86400.0);
    // A line break inside a message is written as it is and only the start of the entry is
    // stamped, so one entry can fill several lines of the file.
    settings.write_error_log("second\nspans two lines");
    settings.write_activity_log("Velmora : Starting");

    // The seconds once, then their thousandths.
    EXPECT_EQ(log_text("error_11-12-2006.log"),
              "earlier line\n"
              "11 Dec 2006 14:05:07.000 \tfirst : failure\n"
              "11 Dec 2006 14:05:09.500 \tsecond\nspans two lines\n");
    EXPECT_EQ(log_text("activity_11-12-2006.log"), "11 Dec 2006 14:05:09.500 \tVelmora : Starting\n");
    EXPECT_EQ(settings.error_log_lines().back(), "11 Dec 2006 14:05:09.500 \tsecond\nspans two lines");
}

TEST_F(Logs, MidnightStartsTheNextDaysFile)
{
    inst_.write_start_file();
    program_settings settings;
    // The clock moves after the settings were built, so the file has to be chosen from the time of
    // each line and not fixed at the start.
    set_time(EncodeDate(2006, 3, 6) + EncodeTime(23, 59, 59, 0));
    settings.write_activity_log("before midnight");
    set_time(EncodeDate(2006, 3, 7) + EncodeTime(0, 0, 1, 0));
    settings.write_activity_log("after midnight");

    EXPECT_EQ(log_text("activity_06-03-2006.log"), "06 Mar 2006 23:59:59.000 \tbefore midnight\n");
    EXPECT_EQ(log_text("activity_07-03-2006.log"), "07 Mar 2006 00:00:01.000 \tafter midnight\n");
}

TEST_F(Logs, FilesAreNotWritableByOthers)
{
    inst_.write_start_file();
    program_settings settings;
    // With the mask at 0 a new file gets exactly the mode its creator asks for, so 0644 below must
    // be the log writer's own choice and not the result of the user's mask. The mask belongs to
    // the whole process and is put back before the first assertion, which could leave the test
    // early.
    const mode_t old_mask = ::umask(0);
    settings.write_error_log("x");
    ::umask(old_mask);
    struct stat info {};
    ASSERT_EQ(::stat(inst_.path("log/error_11-12-2006.log").c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0644u);
}

TEST_F(Logs, RecentLinesAreKeptInMemory)
{
    inst_.write_start_file();
    program_settings settings;
    for (int i = 1; i <= 52; ++i)
        settings.write_error_log("error " + std::to_string(i));
    for (int i = 1; i <= 150; ++i)
        settings.write_activity_log("activity " + std::to_string(i));

    // The lists keep the newest 51 errors and 101 activities. Of 52 errors only the first is
    // dropped, so 2 to 52 remain; of 150 activities 49 are dropped, so 50 to 150 remain.
    const auto errors = settings.error_log_lines();
    ASSERT_EQ(errors.size(), 51u);
    EXPECT_TRUE(errors.front().ends_with("\terror 2"));
    EXPECT_TRUE(errors.back().ends_with("\terror 52"));
    const auto activities = settings.activity_log_lines();
    ASSERT_EQ(activities.size(), 101u);
    EXPECT_TRUE(activities.front().ends_with("\tactivity 50"));
    EXPECT_TRUE(activities.back().ends_with("\tactivity 150"));
}

TEST_F(Logs, MissingLogFolderIsMadeAgainAtStartAndWhileRunning)
{
    inst_.write_start_file();
    std::filesystem::remove_all(inst_.path("log"));
    program_settings settings;
    set_time(clock_ + minute);
    settings.write_activity_log("Price Update(1) : VOD.LSE");
    EXPECT_EQ(log_text("activity_11-12-2006.log"), "11 Dec 2006 14:06:07.000 \tPrice Update(1) : VOD.LSE\n");
    EXPECT_EQ(settings.get_last_price_update(), clock_);

    // Removed by hand while the program runs; the held batch finds it gone too.
    std::filesystem::remove_all(inst_.path("log"));
    settings.write_error_log("after removal");
    EXPECT_EQ(log_text("error_11-12-2006.log"), "11 Dec 2006 14:06:07.000 \tafter removal\n");
    // The folder exists when the line is held and is gone when the batch closes, so it has to be
    // made again at the moment of writing, not when the line is accepted.
    settings.begin_activity_batch();
    settings.write_activity_log("held");
    std::filesystem::remove_all(inst_.path("log"));
    settings.end_activity_batch();
    EXPECT_EQ(log_text("activity_11-12-2006.log"), "11 Dec 2006 14:06:07.000 \theld\n");
    EXPECT_EQ(settings.log_write_problem(), "");
}

TEST_F(Logs, LineThatCannotBeWrittenIsReportedWithFileAndReason)
{
    inst_.write_start_file();
    std::filesystem::remove_all(inst_.path("log"));
    // A plain file under the folder's name blocks both opening a log below it and making the
    // folder again, which gives the "Not a directory" reason.
    inst_.write_file("log", "a file where the folder belongs\n");
    program_settings settings;
    global_settings = &settings;
    testing::internal::CaptureStderr();
    settings.write_error_log("first");
    settings.write_error_log("second");
    const std::string said = testing::internal::GetCapturedStderr();
    const std::string path = inst_.path("log/error_11-12-2006.log");
    const std::string expected = "log lines could not be written to " + path + ": Not a directory";
    EXPECT_EQ(said, "VelmoraFree: " + expected + "\n") << "once for the cause, not once a line";
    EXPECT_EQ(log_write_problem(), expected);
    EXPECT_EQ(settings.error_log_lines().size(), 2u);

    // With the obstacle gone, the next line makes the folder, reports the recovery and clears the
    // problem. "first" and "second" are not written afterwards; the file holds only "third".
    std::filesystem::remove(inst_.path("log"));
    testing::internal::CaptureStderr();
    settings.write_error_log("third");
    EXPECT_NE(testing::internal::GetCapturedStderr().find("written to " + path + " again"),
              std::string::npos);
    EXPECT_EQ(log_write_problem(), "");
    EXPECT_EQ(log_text("error_11-12-2006.log"), "11 Dec 2006 14:05:07.000 \tthird\n");
}

TEST_F(Logs, ActivityPhrasesSetTheirTimes)
{
    inst_.write_start_file();
    struct row {
        const char* message;
        bool news, price, read_start, read_ok;
    };
    // Matching is case-sensitive, so "price update" sets nothing. One line can set two times, as
    // the row with both "News Update" and "Read OK" does, and starting a read is timed apart from
    // its success.
    const row rows[] = {
        {"Price Update(1) : VOD.LSE 120.5", false, true, false, false},
        {"price update : lower case", false, false, false, false},
        {"Start Read : Web News : reuters", false, false, true, false},
        {"News Update : 3 articles, Read OK", true, false, false, true},
        {"datathread update : convert error", false, false, false, false},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.message);
        // New settings begin with all their update times at the current clock. A time that a
        // message leaves alone therefore still equals start, three minutes before the write.
        const TDateTime start = clock_;
        program_settings settings;
        set_time(start + 3 * minute);
        settings.write_activity_log(r.message);
        const TDateTime later = clock_;
        EXPECT_EQ(settings.get_last_news_update(), r.news ? later : start);
        EXPECT_EQ(settings.get_last_price_update(), r.price ? later : start);
        EXPECT_EQ(settings.get_last_read_start(), r.read_start ? later : start);
        EXPECT_EQ(settings.get_last_read_ok(), r.read_ok ? later : start);

        // The same words in the error log change nothing.
        set_time(later + minute);
        settings.write_error_log(r.message);
        EXPECT_EQ(settings.get_last_news_update(), r.news ? later : start);
        EXPECT_EQ(settings.get_last_price_update(), r.price ? later : start);
        EXPECT_EQ(settings.get_last_read_ok(), r.read_ok ? later : start);
    }
}

TEST_F(Logs, LinesFromManyThreadsStayWhole)
{
    inst_.write_start_file();
    program_settings settings;
    // This takes the fixture's clock away, since the stamps need not be known here. A run across
    // midnight could then fill two files, so the count below goes over all activity files.
    platform::set_clock({});
    constexpr int threads = 4, lines_each = 250;
    std::vector<std::thread> writers;
    for (int t = 0; t < threads; ++t)
        writers.emplace_back([&settings, t] {
            const std::string message = "thread " + std::to_string(t) + " : " + std::string(200, 'x');
            for (int i = 0; i < lines_each; ++i) {
                // Writers may already hold the lock.
                std::lock_guard guard(settings);
                // The settings object is itself the lock, so this call must work for a thread that
                // already owns it.
                settings.write_activity_log(message);
            }
        });
    for (auto& w : writers)
        w.join();

    int count = 0;
    for (const std::string& name : platform::list_files(inst_.path("log"), "activity_*.log")) {
        std::istringstream in(log_text(name));
        std::string line;
        while (std::getline(in, line)) {
            ++count;
            // A torn line would lack the stamp's end before "thread" or part of its 200 x's, and
            // two lines run together would bring the count below 4 * 250 = 1000.
            const auto tab = line.find(" \tthread ");
            ASSERT_NE(tab, std::string::npos) << line;
            EXPECT_TRUE(line.ends_with(" : " + std::string(200, 'x'))) << line;
        }
    }
    EXPECT_EQ(count, threads * lines_each);
}

TEST_F(Logs, BatchedActivityLinesReachTheFileTogetherWhenTheLastBatchCloses)
{
    inst_.write_start_file();
    program_settings settings;
    const std::string file = "activity_11-12-2006.log";
    settings.begin_activity_batch();
    settings.begin_activity_batch();  // batches nest
    settings.write_activity_log("Velmora : Starting");
    set_time(clock_ + minute);
    settings.write_activity_log("Price Update(1) : VOD.LSE");

    EXPECT_EQ(log_text(file), "") << "held while a batch is open";
    EXPECT_EQ(settings.activity_log_lines().size(), 2u) << "the recent lines are kept at once";
    EXPECT_EQ(settings.get_last_price_update(), clock_) << "and the update times set at once";

    settings.end_activity_batch();
    EXPECT_EQ(log_text(file), "") << "an inner batch's end writes nothing";
    settings.end_activity_batch();
    // Stamps tell when a line was logged, not when it was written: the first still says 14:05:07
    // although the file is written a minute later.
    const std::string both = "11 Dec 2006 14:05:07.000 \tVelmora : Starting\n"
                             "11 Dec 2006 14:06:07.000 \tPrice Update(1) : VOD.LSE\n";
    EXPECT_EQ(log_text(file), both);

    settings.write_activity_log("after the batch");
    EXPECT_EQ(log_text(file), both + "11 Dec 2006 14:06:07.000 \tafter the batch\n");
}

TEST_F(Logs, AnErrorLineIsWrittenAtOnceAfterTheHeldLines)
{
    inst_.write_start_file();
    program_settings settings;
    settings.begin_activity_batch();
    settings.write_activity_log("Creating Equity : A.LSE");
    settings.write_activity_log("Creating Equity : B.LSE");
    // The error forces the held A and B lines out while the batch is still open, so the activity
    // that led up to it is on disk as well. The batch itself goes on, and C below waits for its
    // end.
    settings.write_error_log("Share list : row 4 : bad");
    EXPECT_EQ(log_text("activity_11-12-2006.log"),
              "11 Dec 2006 14:05:07.000 \tCreating Equity : A.LSE\n"
              "11 Dec 2006 14:05:07.000 \tCreating Equity : B.LSE\n");
    EXPECT_EQ(log_text("error_11-12-2006.log"), "11 Dec 2006 14:05:07.000 \tShare list : row 4 : bad\n");

    settings.write_activity_log("Creating Equity : C.LSE");
    EXPECT_FALSE(log_text("activity_11-12-2006.log").ends_with("C.LSE\n")) << "held again";
    settings.end_activity_batch();
    EXPECT_TRUE(log_text("activity_11-12-2006.log").ends_with("\tCreating Equity : C.LSE\n"));
}

TEST_F(Logs, ABatchIsWrittenInWholeLinesWhenItGrowsOrTheDayChanges)
{
    inst_.write_start_file();
    program_settings settings;
    settings.begin_activity_batch();
    const std::string long_message(1000, 'x');
    std::size_t written = 0;
    // The bound of 1000 lines ends the loop if the batch is never written.
    while (log_text("activity_11-12-2006.log").empty() && written < 1000) {
        settings.write_activity_log(long_message);
        ++written;
    }
    // The stamp with its tab takes 26 bytes, and 1000 x's with the line break take 1001, so a line
    // is 1027 bytes. The division gives the lines that still fit, and one more passes the limit:
    // if the limit were 5000, four lines would make 4108 and the fifth 5135.
    const std::size_t line_size = std::string("11 Dec 2006 14:05:07.000 \t").size() + 1001;
    EXPECT_EQ(written, program_settings::activity_batch_limit / line_size + 1)
        << "written once the held text passes the limit";
    EXPECT_EQ(log_text("activity_11-12-2006.log").size(), written * line_size) << "whole lines";

    // The batch is still open after the write above. A held text belongs to one day's file, so the
    // first line after midnight must not join it: the older line goes to the file of the 11th and
    // the new one to the file of the 12th.
    set_time(EncodeDate(2006, 12, 11) + EncodeTime(23, 59, 59, 0));
    settings.write_activity_log("before midnight");
    set_time(EncodeDate(2006, 12, 12) + EncodeTime(0, 0, 1, 0));
    settings.write_activity_log("after midnight");
    settings.end_activity_batch();
    EXPECT_TRUE(log_text("activity_11-12-2006.log").ends_with("\tbefore midnight\n"));
    EXPECT_EQ(log_text("activity_12-12-2006.log"), "12 Dec 2006 00:00:01.000 \tafter midnight\n");
}

TEST_F(Logs, HeldLinesAreWrittenWhenTheSettingsEndAndTheScopedBatchFollowsTheGlobalSettings)
{
    inst_.write_start_file();
    {
        activity_log_batch without_settings;  // nothing to hold: a no-op
    }
    {
        program_settings settings;
        global_settings = &settings;
        {
            const activity_log_batch batch;
            log_activity("held");
            EXPECT_EQ(log_text("activity_11-12-2006.log"), "");
        }
        EXPECT_EQ(log_text("activity_11-12-2006.log"), "11 Dec 2006 14:05:07.000 \theld\n");

        // This batch is opened by hand and left open, so the held line can reach the file only
        // when settings is destroyed. The global pointer is cleared before that, so it never
        // points at a dead object.
        settings.begin_activity_batch();
        log_activity("still held at the end");
        global_settings = nullptr;
    }
    EXPECT_TRUE(log_text("activity_11-12-2006.log").ends_with("\tstill held at the end\n"));
}

TEST_F(SettingsTest, StallTest)
{
    inst_.write_start_file();
    struct row {
        const char* name;
        int news_age, price_age, read_ok_age;  // minutes before the test
        bool stalled;
        int elapsed;                          // minutes
    };
    // A stall needs the news, price and read times all to be more than 20 minutes old; one recent
    // time is enough to prevent it, and elapsed is then 0. Otherwise elapsed is the age of the
    // newest update: news at 25 and price at 40 minutes give 25. The last row fixes the border,
    // where exactly 20 is not yet a stall.
    const row rows[] = {
        {"all 21 minutes old", 21, 21, 21, true, 21},
        {"read recently", 30, 30, 5, false, 0},
        {"news is the later update", 25, 40, 30, true, 25},
        {"price is the later update", 40, 22, 30, true, 22},
        {"exactly 20 minutes counts as recent", 20, 30, 30, false, 0},
    };
    const TDateTime now = clock_;
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        // Construction sets the update times to the clock. Starting an hour back makes them older
        // than any age in the rows, so the messages below only move them forward.
        set_time(now - 60 * minute);
        program_settings settings;
        // The activity writer sets each time from the clock.
        const std::pair<int, const char*> events[] = {
            {r.news_age, "News Update : x"}, {r.price_age, "Price Update : x"},
            {r.read_ok_age, "Read OK : x"}};
        for (const auto& [age, message] : events) {
            set_time(now - age * minute);
            settings.write_activity_log(message);
        }
        set_time(now);
        std::lock_guard guard(settings);
        const update_stall result = settings.check_update_stall();
        EXPECT_EQ(result.stalled, r.stalled);
        // The times are fractions of a day, so subtracting them leaves small rounding errors. The
        // tolerance of 1e-9 days is below a tenth of a millisecond.
        EXPECT_NEAR(result.elapsed, r.elapsed * minute, 1e-9);

        // The reset moves the times to now, which ends a stall without any new message, and 21
        // minutes of silence bring it back.
        settings.reset_update_times();
        EXPECT_FALSE(settings.check_update_stall().stalled);
        set_time(now + 21 * minute);
        EXPECT_TRUE(settings.check_update_stall().stalled);
    }
}

} // namespace

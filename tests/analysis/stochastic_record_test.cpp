// The stochastic analyser's record, its setters and its life before and without a worker.
#include <algorithm>
#include <sstream>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "analysis/stochastic_analyzer.h"
#include "plotting/colour_map.h"
#include "plotting/histo2d.h"
#include "platform/datetime.h"
#include "runtime/job_owner.h"
#include "support/installation_fixture.h"

namespace {

using ::testing::Contains;
using ::testing::HasSubstr;

// A finished analyser as a record would hold it: one run, which counts in slice 0 twice and in
// slice 2 once.
std::string sample_record(const std::string& id = "ST45355.5123456789",
                          const std::string& start = "1.5 123.25",
                          const std::string& owner = "alice")
{
    std::ostringstream out;
    histo2D fan(rectangle(130, 110, 45355.5, 45356.5), 3, 4);
    fan.set_weight(0, 1, 2);
    fan.set_weight(2, 3, 1);
    out << " <unique_id> " << id << " </unique_id>\n"
        << " <owner_name> " << owner << " </owner_name>\n"
        << " <type_name> STOCHASTIC </type_name>\n"
        << " <target_index> ABC.LSE </target_index>\n"
        << " <creation_time> 45355.5123456789 </creation_time>\n"
        << " <start_pt> " << start << " </start_pt>\n"
        << " <interval> 0.0208333333333 </interval>\n"
        << " <num_steps> 29 </num_steps>\n"
        << " <num_bins> 35 </num_bins> \n"
        << " <num_runs> 1 </num_runs> \n"
        << " <output_> \n";
    fan.write(out);
    out << " </output_> \n";
    return out.str();
}

class StochasticRecord : public test_support::installation_fixture {
protected:
    std::vector<std::string> errors() const { return test_support::log_messages(error_lines()); }
};

TEST_F(StochasticRecord, RoundTripKeepsEveryField)
{
    stochastic_analyzer first;
    ASSERT_TRUE(first.read_tagged_text(sample_record()));
    EXPECT_EQ(first.get_state(), "DONE_OK");
    EXPECT_TRUE(first.is_finished());
    EXPECT_EQ(first.get_start_pt(), vector2D(1.5, 123.25));

    std::ostringstream written;
    written.precision(12);
    first.write_tagged_text(written);
    const std::string text = written.str();
    ASSERT_EQ(text.rfind("<stochastic>\n", 0), 0u);
    EXPECT_THAT(text, HasSubstr(" <num_bins> 35 </num_bins> \n"));
    EXPECT_THAT(text, HasSubstr(" <output_> \n<histo2D>"));
    const auto open = text.find("<stochastic>") + 12;
    const auto close = text.find("</stochastic>");
    stochastic_analyzer second;
    ASSERT_TRUE(second.read_tagged_text(text.substr(open, close - open)));
    EXPECT_EQ(second.get_unique_id(), "ST45355.5123456789");
    EXPECT_EQ(second.get_owner_name(), "alice");
    EXPECT_EQ(second.get_type_name(), "STOCHASTIC");
    EXPECT_EQ(second.get_target(), "ABC.LSE");
    EXPECT_EQ(second.get_target_key(), "ABC.LSE");
    EXPECT_NEAR(second.get_creation_time(), 45355.5123456789, 1e-7);
    EXPECT_EQ(second.get_start_pt(), vector2D(1.5, 123.25));
    EXPECT_NEAR(second.get_interval(), 0.0208333333333, 1e-12);
    EXPECT_EQ(second.get_num_steps(), 29);
    EXPECT_EQ(second.get_num_bins(), 35);
    EXPECT_EQ(second.get_num_runs(), 1);
    EXPECT_EQ(second.get_state(), "DONE_OK");
    EXPECT_TRUE(second.is_finished());
    ASSERT_NE(second.get_output(), nullptr);
    std::ostringstream a, b;
    first.get_output()->write(a);
    second.get_output()->write(b);
    EXPECT_EQ(a.str(), b.str());
    EXPECT_EQ(second.get_output()->cell_weight(2, 3), 1);

    // Written again, the same bytes.
    std::ostringstream again;
    again.precision(12);
    second.write_tagged_text(again);
    EXPECT_EQ(again.str(), text);
}

// A user name is typed text: written escaped, it cannot close its field or open another one.
TEST_F(StochasticRecord, TypedNamesCannotBreakTheRecord)
{
    stochastic_analyzer first;
    ASSERT_TRUE(first.read_tagged_text(
        sample_record("ST45355.5123456789", "1.5 123.25",
                      "bo &lt;/owner_name&gt;&lt;unique_id&gt; X &amp; Co")));
    EXPECT_EQ(first.get_owner_name(), "bo </owner_name><unique_id> X & Co");

    std::ostringstream written;
    first.write_tagged_text(written);
    const std::string text = written.str();
    EXPECT_THAT(text, HasSubstr("<owner_name> bo &lt;/owner_name&gt;&lt;unique_id&gt; X &amp; Co "));
    const auto open = text.find("<stochastic>") + 12;
    stochastic_analyzer second;
    ASSERT_TRUE(second.read_tagged_text(text.substr(open, text.find("</stochastic>") - open)));
    EXPECT_EQ(second.get_owner_name(), first.get_owner_name());
    EXPECT_EQ(second.get_unique_id(), "ST45355.5123456789");
}

TEST_F(StochasticRecord, NothingIsWrittenUnlessDoneOk)
{
    for (const char* state : {"NOT_STARTED", "RUNNING", "STOPPED", "DONE_FAIL"}) {
        stochastic_analyzer job;
        job.set_state(state);
        std::ostringstream out;
        job.write_tagged_text(out);
        EXPECT_TRUE(out.str().empty()) << state;
    }
}

TEST_F(StochasticRecord, RecordsThatCannotBeUsedAreSkippedAndTheOthersKept)
{
    const std::string file = "<stochastic>" + sample_record("ST1.5") + "</stochastic>\n" +
                             "<stochastic>" + sample_record("ST2", "7") + "</stochastic>\n" +
                             "<stochastic>" + sample_record("ST3/../../x") + "</stochastic>\n" +
                             "<stochastic>" + sample_record("ST4.25") + "</stochastic>\n";
    const auto read = read_stochastic_records(file);
    ASSERT_EQ(read.size(), 2u);
    EXPECT_EQ(read[0]->get_unique_id(), "ST1.5");
    EXPECT_EQ(read[1]->get_unique_id(), "ST4.25");
    const auto log = errors();
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("no start point : ST2") != std::string::npos;
    }));
    EXPECT_TRUE(std::any_of(log.begin(), log.end(), [](const std::string& line) {
        return line.find("identifier not usable") != std::string::npos;
    }));

    // A refused record leaves the analyser as it was.
    stochastic_analyzer fresh;
    const std::string id = fresh.get_unique_id();
    EXPECT_FALSE(fresh.read_tagged_text(sample_record("ST9", "")));
    EXPECT_EQ(fresh.get_unique_id(), id);
    EXPECT_EQ(fresh.get_state(), "NOT_STARTED");
}

// A fan slice that no walk reached holds no weights; it is part of the fan all the same, and
// without it the percentile bands cannot be drawn after a restart.
TEST_F(StochasticRecord, AFanSliceWithoutWeightsSurvivesARestart)
{
    stochastic_analyzer first;
    ASSERT_TRUE(first.read_tagged_text(sample_record()));  // slice 1 of 3 has no weights
    ASSERT_EQ(first.get_output()->slices.size(), 3u);
    EXPECT_NE(first.get_output()->new_percentile_curve(50), nullptr);

    std::ostringstream written;
    written.precision(12);
    first.write_tagged_text(written);
    const std::string text = written.str();
    const auto open = text.find("<stochastic>") + 12;
    stochastic_analyzer second;
    ASSERT_TRUE(second.read_tagged_text(text.substr(open, text.find("</stochastic>") - open)));
    ASSERT_NE(second.get_output()->slice(1), nullptr);
    EXPECT_TRUE(second.get_output()->slice(1)->bins.empty());
    EXPECT_NE(second.get_output()->new_percentile_curve(50), nullptr);
    EXPECT_NE(second.get_output()->new_market_time_percentile_curve(50, market_region::uk),
              nullptr);
}

// Bin indexes a damaged record names far outside the fan are refused when it is read and the
// record is named in the error log; painting then walks the fan's own bins only.
TEST_F(StochasticRecord, BinIndexesOutsideTheFanAreRefusedAndNamed)
{
    std::string record = sample_record("ST45355.25");
    const std::string good_line = "2 110 130 4 3 1\n";
    const auto at = record.find(good_line);
    ASSERT_NE(at, std::string::npos) << record;
    record.replace(at, good_line.size(), "2 110 130 4 3 1 100000000 5 9100000000000000000 2\n");

    stochastic_analyzer job;
    ASSERT_TRUE(job.read_tagged_text(record));
    const histo2D& fan = *job.get_output();
    EXPECT_EQ(fan.slice(2)->bins, (std::vector<histo1D::bin>{{3, 1}}));
    EXPECT_THAT(errors(), Contains(HasSubstr("record ST45355.25 : 2 bin indexes")));

    colour_map map = histo2D::band_map();
    std::size_t blocks = 0;
    fan.paint_market_time_density([&](const pixel_block&, platform::TColor) { ++blocks; },
                                  rectangle(130, 110, fan.left, fan.right),
                                  rectangle(0, 100, 0, 300), map, market_region::uk);
    EXPECT_LE(blocks, 3u * 4u * 2u);  // at most two blocks per cell of 3 slices x 4 bins
}

// The density painters fill a block for every cell of the grid: a damaged record's grid of
// billions of cells would hold the window thread for good, so it is refused when the record is
// read, the record named, and the analyser left as it was. A grid at the bound is read.
TEST_F(StochasticRecord, FanGridsTooLargeToDrawAreRefusedAndNamed)
{
    struct row {
        const char* id;
        const char* num_slices;
        const char* last_line_bins;  // the fan's bin count is that of its last slice line
        bool read;
    };
    for (const row& r : {row{"ST45355.25", "2000000000", "4", false},
                         row{"ST45355.5", "3", "2147483647", false},
                         row{"ST45355.75", "3", "9000000000000000000", false},
                         row{"ST45356.25", "1001", "1000", false},
                         row{"ST45356.5", "1000", "1000", true}}) {
        std::string record = sample_record(r.id);
        const std::string slices = " <num_slices> 3 </num_slices>";
        const std::string last_line = "2 110 130 4 3 1\n";
        const auto slices_at = record.find(slices);
        const auto line_at = record.find(last_line);
        if (slices_at == std::string::npos || line_at == std::string::npos) {
            ADD_FAILURE() << record;
            continue;
        }
        // The later line first, so that the earlier one's place holds.
        record.replace(line_at, last_line.size(),
                       std::string("2 110 130 ") + r.last_line_bins + " 3 1\n");
        record.replace(slices_at, slices.size(),
                       std::string(" <num_slices> ") + r.num_slices + " </num_slices>");
        // A fan that is read holds a row for each of its slices.
        if (r.read) {
            std::string rows;
            for (int k = 3; k < std::stoi(r.num_slices); ++k)
                rows += std::to_string(k) + " 110 130 " + r.last_line_bins + "\n";
            record.insert(record.find(" </matrix>"), rows);
        }

        stochastic_analyzer job;
        const std::string id = job.get_unique_id();
        EXPECT_EQ(job.read_tagged_text(record), r.read) << r.id;
        const auto log = errors();
        const bool named = std::any_of(log.begin(), log.end(), [&](const std::string& line) {
            return line.find(std::string("too large to draw : ") + r.id) != std::string::npos;
        });
        EXPECT_EQ(named, !r.read) << r.id;
        if (r.read) {
            ASSERT_NE(job.get_output(), nullptr);
            EXPECT_EQ(job.get_output()->num_slices * job.get_output()->num_y_bins,
                      histo2D::most_painted_cells);
        } else {
            EXPECT_EQ(job.get_unique_id(), id) << r.id;
            EXPECT_EQ(job.get_state(), "NOT_STARTED") << r.id;
        }
    }
}

// Each row of a fan's grid carries its slice index: a grid whose rows do not run 0 to its
// slice count less one, once each, is refused and named, and the analyser left as it was.
TEST_F(StochasticRecord, AFanWhoseRowsDoNotRunOverItsSlicesIsRefusedAndNamed)
{
    const std::string rows = "0 110 130 4 1 2\n1 110 130 4\n2 110 130 4 3 1\n";
    struct change {
        const char* what;
        const char* rows;
        const char* said;  // "" when read
    };
    for (const change& c :
         {change{"as written", "0 110 130 4 1 2\n1 110 130 4\n2 110 130 4 3 1\n", ""},
          change{"in another order", "1 110 130 4\n0 110 130 4 1 2\n2 110 130 4 3 1\n", ""},
          change{"first row lost", "1 110 130 4\n2 110 130 4 3 1\n", "row 0 is missing"},
          change{"last row lost", "0 110 130 4 1 2\n1 110 130 4\n", "row 2 is missing"},
          change{"row too short to read", "0 110 130 4 1 2\n1 110\n2 110 130 4 3 1\n",
                 "its fan is not read whole: row 1 of its grid holds fewer than four numbers"},
          change{"row twice", "0 110 130 4 1 2\n1 110 130 4\n1 110 130 4 2 5\n2 110 130 4 3 1\n",
                 "its matrix holds 4 rows"},
          change{"row past the slices", "0 110 130 4 1 2\n1 110 130 4\n2 110 130 4 3 1\n3 110 130 4\n",
                 "a row stands outside them"}}) {
        SCOPED_TRACE(c.what);
        std::string record = sample_record("ST45355.25");
        const auto at = record.find(rows);
        if (at == std::string::npos) {
            ADD_FAILURE() << record;
            continue;
        }
        record.replace(at, rows.size(), c.rows);
        stochastic_analyzer job;
        const std::string refused = job.read_record(record);
        if (std::string(c.said).empty()) {
            EXPECT_EQ(refused, "");
            EXPECT_EQ(job.get_output()->slices.size(), 3u);
            continue;
        }
        const std::string said = c.said;
        EXPECT_EQ(refused, (said.starts_with("its fan is") ? said
                                                            : "its fan of 3 slices should hold rows 0 to 2: " + said) +
                               " : ST45355.25");
        EXPECT_EQ(job.get_state(), "NOT_STARTED");
        EXPECT_EQ(job.get_output(), nullptr);
    }
}

// A fan's time span is dates: an end no date of the program can hold (a damaged figure of
// thirty digits) is refused and named when the record is read, never counted out session by
// session when the fan is drawn in market time. The first and last days a date holds are read.
TEST_F(StochasticRecord, AFanWhoseTimeSpanNoDateCanHoldIsRefusedAndNamed)
{
    struct span {
        const char* left;
        const char* right;
        const char* said;  // "" when read
    };
    for (const span& c :
         {span{"45000.5", "450016666666666666666666666666.5",
               "its fan's time span 45000.5 to 4.50016666667e+29 holds a time no date can"},
          span{"-1000000", "45356.5",
               "its fan's time span -1000000 to 45356.5 holds a time no date can"},
          span{"45355.5", "1e308", "its fan's time span 45355.5 to 1e+308 holds a time no date can"},
          span{"-693593", "2958465.99", ""}}) {
        SCOPED_TRACE(std::string(c.left) + " to " + c.right);
        std::string record = sample_record("ST45355.25");
        for (const auto& [tag, value] : {std::pair{std::string("left"), c.left}, {"right", c.right}}) {
            const auto from = record.find("<" + tag + ">");
            const auto to = record.find("</" + tag + ">");
            ASSERT_NE(to, std::string::npos) << record;
            record.replace(from, to - from, "<" + tag + "> " + value + " ");
        }
        stochastic_analyzer job;
        const std::string id = job.get_unique_id();
        const std::string refused = job.read_record(record);
        if (std::string(c.said).empty()) {
            EXPECT_EQ(refused, "");
            ASSERT_NE(job.get_output(), nullptr);
            EXPECT_DOUBLE_EQ(job.get_output()->right, 2958465.99);
            continue;
        }
        EXPECT_EQ(refused, std::string(c.said) + " : ST45355.25");
        EXPECT_EQ(job.get_unique_id(), id);
        EXPECT_EQ(job.get_state(), "NOT_STARTED");
        EXPECT_EQ(job.get_output(), nullptr);
    }
}

// Its writer always writes a whole fan: a record without one, or with an empty one, or with
// one of no grid (as an earlier rewrite of an empty fan left it), is refused and named, never
// read as a fan of -1 and 0 figures.
TEST_F(StochasticRecord, AFanThatIsNotThereOrHoldsNoGridIsRefusedAndNamed)
{
    const std::string record = sample_record("ST45355.25");
    const auto output = record.find(" <output_> \n");
    const auto fan = output + 12;
    const auto fan_end = record.find(" </output_>");
    const std::string no_grid = "<histo2D>\n <left> -1 </left>\n <right> -1 </right>\n"
                                " <num_slices> 0 </num_slices>\n <top> -1 </top>\n"
                                " <bottom> -1 </bottom>\n <num_y_bins> 0 </num_y_bins>\n"
                                " <matrix>\n </matrix>\n</histo2D>\n";
    struct change {
        const char* what;
        std::string record;
        const char* said;
    };
    for (const change& c :
         {change{"no fan", record.substr(0, output), "cut short : it lacks output_ : ST45355.25"},
          change{"an empty fan", record.substr(0, fan) + "\n" + record.substr(fan_end),
                 "cut short : it lacks histo2D : ST45355.25"},
          change{"a fan of no grid", record.substr(0, fan) + no_grid + record.substr(fan_end),
                 "its fan of 0 slices by 0 bins holds no grid : ST45355.25"}}) {
        SCOPED_TRACE(c.what);
        stochastic_analyzer job;
        EXPECT_EQ(job.read_record(c.record), c.said);
        EXPECT_EQ(job.get_state(), "NOT_STARTED");
        EXPECT_EQ(job.get_output(), nullptr);
    }
}

TEST_F(StochasticRecord, IdentifiersNamePicturesInThePortfolioFolderOnly)
{
    struct row {
        const char* id;
        bool valid;
    };
    for (const row& r : {row{"ST45355.5123456789", true}, row{"ST45355", true},
                         row{"ST", false}, row{"ST.5", false}, row{"ST1.", false},
                         row{"XX1.5", false}, row{"ST1.5.5", false}, row{"ST1/2", false},
                         row{"ST..", false}, row{"ST1 2", false}}) {
        EXPECT_EQ(stochastic_analyzer::is_valid_unique_id(r.id), r.valid) << r.id;
        const std::string path = stochastic_analyzer::calendar_picture_path("/inst", r.id);
        EXPECT_EQ(path.empty(), !r.valid) << r.id;
    }
    EXPECT_EQ(stochastic_analyzer::calendar_picture_path("/inst", "ST1.5"),
              "/inst/portfolio/ST1.5.bmp");
    EXPECT_EQ(stochastic_analyzer::trading_picture_path("/inst", "ST1.5"),
              "/inst/portfolio/tt_ST1.5.bmp");
}

TEST_F(StochasticRecord, NewAnalyserFromASelection)
{
    platform::set_clock([] { return 45355.25; });
    const data_selection selection(45350, 45355, "30_MINUTE", nullptr, market_region::us);
    stochastic_analyzer job(selection, "alice");
    platform::set_clock({});
    EXPECT_EQ(job.get_unique_id(), "ST45355.25");
    EXPECT_EQ(job.get_owner_name(), "alice");
    EXPECT_EQ(job.get_region(), market_region::us);
    EXPECT_EQ(job.get_num_runs(), 5000);
    EXPECT_EQ(job.get_num_bins(), 35);
    EXPECT_EQ(job.get_colour(), 0xFFF7EAu);
    EXPECT_EQ(job.get_output(), nullptr);
    EXPECT_EQ(job.get_state(), "NOT_STARTED");

    job.set_num_runs(200);
    job.set_num_bins(20);
    EXPECT_EQ(job.get_num_runs(), 200);
    job.set_state("RUNNING");
    job.set_num_runs(300);
    job.set_num_bins(30);
    EXPECT_EQ(job.get_num_runs(), 200);
    EXPECT_EQ(job.get_num_bins(), 20);
    job.set_detrend(false);
    EXPECT_FALSE(job.get_detrend());
}

TEST_F(StochasticRecord, StateTransitionsWithoutAWorker)
{
    stochastic_analyzer job;
    // Pause, resume and kill need a worker.
    job.pause();
    job.resume();
    job.kill();
    EXPECT_EQ(job.get_state(), "NOT_STARTED");
    EXPECT_FALSE(job.is_finished());
    job.set_state("FINISHED");
    job.set_state("running");
    EXPECT_EQ(job.get_state(), "NOT_STARTED");
    job.set_state("STOPPED");
    EXPECT_EQ(job.get_state(), "STOPPED");
    EXPECT_FALSE(job.is_finished());
    job.set_state("DONE_FAIL");
    EXPECT_EQ(job.get_state(), "DONE_FAIL");
    EXPECT_TRUE(job.is_finished());

    // A job read back never starts.
    stochastic_analyzer read;
    ASSERT_TRUE(read.read_tagged_text(sample_record()));
    job_owner jobs;
    read.start(jobs, install.install_dir());
    EXPECT_EQ(read.worker_id(), 0);
    EXPECT_TRUE(jobs.list().empty());
}

TEST_F(StochasticRecord, ProgressAndEstimatedFinish)
{
    const double created = 45355.5;
    EXPECT_DOUBLE_EQ(estimated_finish_time(created, 0, created + 0.3), created + 1);
    EXPECT_NEAR(estimated_finish_time(created, 50, created + 1.0 / 24), created + 2.0 / 24,
                1e-9);

    stochastic_analyzer job;
    job.set_num_runs(5000);
    job.set_runs_done(1);
    EXPECT_DOUBLE_EQ(job.get_percent_complete(), 0.02);
    job.set_runs_done(5000);
    EXPECT_DOUBLE_EQ(job.get_percent_complete(), 100);
    job.set_num_runs(0);
    job.set_runs_done(0);
    EXPECT_EQ(job.get_percent_complete(), 0);
}

TEST_F(StochasticRecord, OrderingPredicates)
{
    stochastic_analyzer a;
    stochastic_analyzer b;
    ASSERT_TRUE(a.read_tagged_text(sample_record("ST1")));
    ASSERT_TRUE(b.read_tagged_text(sample_record("ST2")));
    // Both read the same creation time.
    EXPECT_FALSE(task_created_earlier(&a, &b));
    EXPECT_FALSE(task_created_earlier(&b, &a));
    EXPECT_FALSE(task_created_earlier(nullptr, &a));
    EXPECT_FALSE(task_created_earlier(&a, nullptr));
    stochastic_analyzer c;
    ASSERT_TRUE(c.read_tagged_text(sample_record("ST3")));
    stochastic_analyzer later;
    std::string text = sample_record("ST4");
    text.replace(text.find("45355.5123456789 </creation"), 16, "45356.5123456789");
    ASSERT_TRUE(later.read_tagged_text(text));
    EXPECT_TRUE(task_created_earlier(&c, &later));
    EXPECT_FALSE(task_created_earlier(&later, &c));
}

} // namespace

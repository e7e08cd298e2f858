#include <chrono>
#include <cmath>
#include <csignal>
#include <cstdio>
#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include "capture/data_reader.h"
#include "capture/decoder_control.h"
#include "capture/page_exporter.h"
#include "capture/source_grid_row.h"
#include "capture/teletext_source.h"
#include "capture_fixture.h"
#include "platform/folders.h"
#include "platform/process.h"
#include "support/process_wait.h"
#include "text/conversions.h"
#include "text/file_text.h"
#include "text/text_tables.h"

namespace capture_test {
namespace {

const char* exporter_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,Ceefax Symbol,Teletext Symbol,Videotext Symbol\n"
    "^FTSE,LSE,FTSE_100,UK,FTSE 100 Index,^FTSE.LSE,^FTSE,^FTSE,FTSE100,FTSE100,FTSE100\n"
    "HLN,LSE,FTSE_100,UK,Haleon,HLN.LSE,HLN.L,HLN.L,HALEON,HALEON,HALEON\n"
    "VOD,LSE,FTSE_100,UK,Vodafone,VOD.LSE,VOD.L,VOD.L,VODAFONE,VODAFONE,VODAFONE\n"
    "EOAN,GER,DAX_30,EU,E.ON,EOAN.GER,EOAN.DE,EOAN.DE,EON,EON,EON\n"
    "SAP,GER,DAX_30,EU,SAP,SAP.GER,SAP.DE,SAP.DE,SAP,SAP,SAP\n"
    "SAP,FRA,EUROSTOXX_50,EU,SAP,SAP.FRA,SAP.DE,SAP.DE,SAP,SAP,SAP\n"
    "KO,NYS,DOW_JONES,US,Coca-Cola,KO.NYS,KO,KO,COCACOLA,COCACOLA,COCACOLA\n"
    "BOO,LSE,FTSE_AIM,UK,Boohoo,BOO.LSE,BOO.L,BOO.L,BOOHOO,BOOHOO,BOOHOO\n";

using namespace std::chrono_literals;
using test_support::command_line;
using test_support::process_alive;
using test_support::process_bound;
using test_support::wait_for_state;

// An exporter a failing test leaves behind is no longer our child: it is ended by its id,
// and only while that id is still an exporter's.
void end_leftover_exporter(int pid)
{
    if (pid > 0 && process_alive(pid) &&
        command_line(pid).find(page_exporter_name) != std::string::npos)
        ::kill(pid, SIGKILL);
}

class PageExporter : public capture_fixture {
protected:
    void SetUp() override
    {
        capture_fixture::SetUp();
        load_share_list(exporter_shares);
    }

    std::vector<std::vector<std::string>> table()
    {
        return *read_comma_separated_file(install.path("stockslist.csv"), csv_trim_set);
    }
};

TEST_F(PageExporter, OnlyPagesInTheScriptsFolderUnderTheirOwnNameAreExported)
{
    const std::string folder = install.path("temp");
    const std::string script =
        "VTPLUS SCRIPT\r\n"
        "EXPORT BBC2221 FILE=" + folder + "/BBC2_221.txt\r\n"      // taken
        "EXPORT DEMO220 FILE=" + folder + "/DEMO_220.txt\n"        // taken, LF only
        "EXPORT C4516 FILE=" + folder + "/C4_517.txt\r\n"          // key and file differ
        "EXPORT X100 FILE=/etc/X_100.txt\r\n"                     // another folder
        "EXPORT X100 FILE=" + folder + "/../X_100.txt\r\n"        // out of the folder
        "EXPORT X099 FILE=" + folder + "/X_099.txt\r\n"           // not a page number
        "EXPORT X900 FILE=" + folder + "/X_900.txt\r\n"           // beyond the pages
        "EXPORT A.B100 FILE=" + folder + "/A.B_100.txt\r\n"       // not a channel
        "EXPORT Y200 " + folder + "/Y_200.txt\r\n"                // no FILE=
        "GET Z300\r\n";
    const auto requests = read_export_requests(script, folder);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].channel, "BBC2");
    EXPECT_EQ(requests[0].page, 221);
    EXPECT_EQ(requests[0].path, folder + "/BBC2_221.txt");
    EXPECT_EQ(requests[1].channel, "DEMO");
    EXPECT_EQ(requests[1].page, 220);
}

TEST_F(PageExporter, SharesStartAtPlausibleLevelsAndATailSymbolStandsAboveItsLongerName)
{
    const auto shares = demo_shares_from_table(table());
    std::vector<std::string> symbols;
    for (const auto& s : shares)
        symbols.push_back(s.symbol);
    // No FTSE_AIM row, no second SAP; EON above HALEON.
    EXPECT_EQ(symbols, (std::vector<std::string>{"EON", "FTSE100", "HALEON", "VODAFONE", "SAP",
                                                 "COCACOLA"}));
    EXPECT_EQ(demo_start_level("^FTSE", "UK"), 8200.0);
    struct range {
        const char* region;
        double low, high;
    };
    for (const range r : {range{"UK", 150, 4500}, range{"US", 30, 450}, range{"EU", 15, 350}}) {
        for (const char* symbol : {"VOD", "KO", "SAP", "AAPL", "BP"}) {
            const double level = demo_start_level(symbol, r.region);
            EXPECT_GE(level, r.low) << symbol << " " << r.region;
            EXPECT_LE(level, r.high) << symbol << " " << r.region;
        }
    }
}

TEST_F(PageExporter, PricesWalkFromTheirStartAndStayPositive)
{
    page_exporter a(demo_shares_from_table(table()), 7);
    page_exporter b(demo_shares_from_table(table()), 7);
    for (int minute = 0; minute < 600; ++minute) {
        a.step();
        b.step();
    }
    bool moved = false;
    for (std::size_t i = 0; i < a.shares().size(); ++i) {
        const demo_share& share = a.shares()[i];
        EXPECT_EQ(share.price, b.shares()[i].price);  // the same seed, the same walk
        EXPECT_GT(share.price, 0.0);
        // Ten hours of a 0.15 % per minute walk stay well within a factor of two.
        EXPECT_LT(std::abs(std::log(share.price / share.start)), std::log(2.0)) << share.symbol;
        moved = moved || share.price != share.start;
    }
    EXPECT_TRUE(moved);
}

// The bundled exporter, run as the Data Capture window runs it, for a script of two pages;
// the teletext sources read the pages it wrote. (The prices on them reach the equities in the
// main window's test of the demonstration pages.)
TEST_F(PageExporter, TheBundledExporterWritesThePagesOfItsScript)
{
    source_list sources;
    for (const int page : {220, 221}) {
        auto source = std::make_unique<teletext_source>();
        source->set_export_folder(install.path("temp"));
        source->set_channel("DEMO");
        source->set_page(page);
        source->set_fields({.start = 1.0 / 2400, .stop = 2359.0 / 2400});
        sources.push_back(std::move(source));
    }
    decoder_control decoder(install.path("temp"), VELMORA_PAGE_EXPORTER);
    decoder.write_decoder_script(sources);
    const platform::child_process run = platform::start_process(
        VELMORA_PAGE_EXPORTER, {decoder.argument(), "--once", "--seed", "11"});
    ASSERT_TRUE(run.started());
    ASSERT_EQ(run.wait(), 0);

    // Written once, every price stands at its starting level.
    char eon[64];
    std::snprintf(eon, sizeof eon, " EON        %10.2f    +0.00\n", demo_start_level("EOAN", "EU"));
    advance_seconds(120);
    for (const auto& source : sources) {
        source->update();
        const std::string page = source->get_text();
        EXPECT_EQ(source->get_update_report().outcome, update_report::state::ok);
        EXPECT_NE(page.find(" SIMULATED PRICES - NOT MARKET DATA\n"), std::string::npos);
        EXPECT_NE(page.find(eon), std::string::npos) << page;
        EXPECT_EQ(page.find("BOOHOO"), std::string::npos);
    }
}

// The bundled exporter serves its own channel only, and never overwrites a page that a
// user's own decoder exported into the same folder.
TEST_F(PageExporter, TheBundledExporterWritesOnlyItsOwnDemoPages)
{
    const page_exporter exporter(demo_shares_from_table(table()), 3);
    const std::string folder = install.path("temp");
    const std::string own_page = " P221 BBC2 markets\n VODAFONE  71.20\n";
    install.write_file("temp/BBC2_221.txt", own_page);
    install.write_file("temp/DEMO_222.txt", own_page);  // a foreign file under a demo name
    struct row {
        const char* channel;
        int page;
        bool written;
    };
    const row rows[] = {
        {"DEMO", 220, true},   // new
        {"DEMO", 220, true},   // its own page again
        {"BBC2", 221, false},  // a provider's channel
        {"BBC2", 230, false},  // ... also where no file is yet
        {"DEMO", 222, false},  // a page it did not write
    };
    for (const row& r : rows) {
        SCOPED_TRACE(std::string(r.channel) + " " + std::to_string(r.page));
        const export_request request{r.channel, r.page,
                                     teletext_export_path(folder, r.channel, r.page)};
        EXPECT_EQ(exporter.write_pages({request}, now()), r.written ? 1 : 0);
    }
    EXPECT_EQ(install.read_file("temp/BBC2_221.txt"), own_page);
    EXPECT_EQ(install.read_file("temp/DEMO_222.txt"), own_page);
    EXPECT_FALSE(std::filesystem::exists(install.path("temp/BBC2_230.txt")));
    EXPECT_NE(install.read_file("temp/DEMO_220.txt").find("SIMULATED PRICES"), std::string::npos);

    // Which channels the configured exporter serves.
    decoder_control bundled(folder, "/opt/velmora/" + std::string(page_exporter_name));
    decoder_control other(folder, "/usr/local/bin/vtplus");
    decoder_control none(folder, "");
    EXPECT_TRUE(bundled.serves_channel("DEMO"));
    EXPECT_FALSE(bundled.serves_channel("BBC2"));
    EXPECT_TRUE(other.serves_channel("BBC2"));
    EXPECT_FALSE(none.serves_channel("DEMO"));
}

// A program killed the moment it has started its exporter, while the exporter is still
// starting up (held here at its share list, a pipe that nobody writes until the program has
// gone), leaves no exporter behind.
TEST_F(PageExporter, TheBundledExporterEndsWithAProgramKilledWhileItStartsUp)
{
    const std::string list = install.path("stockslist.csv");
    std::filesystem::remove(list);
    ASSERT_EQ(::mkfifo(list.c_str(), 0600), 0);
    const std::string pid_file = install.path("temp/exporter.pid");
    const platform::child_process program = platform::start_process(
        VELMORA_EXPORTER_PARENT,
        {install.path("temp"), VELMORA_PAGE_EXPORTER, pid_file, std::to_string(::getpid())});
    ASSERT_TRUE(program.started());
    int exporter = 0;
    ASSERT_TRUE(wait_for_state(
        [&] {
            std::string text = read_file_to_string(pid_file);
            if (!text.empty() && text.back() == '\n')
                text.pop_back();
            return try_string_to_int(text, exporter) || !program.running();
        },
        process_bound));
    ASSERT_GT(exporter, 0) << "the program ended before it started its exporter";
    // The exporter is told which program to end with. Its pid file is written as soon as the
    // spawn returns, while its exec may still be loading the program: until then its command
    // line reads empty.
    const std::string parent = " --parent " + std::to_string(program.pid());
    const std::string exporter_command = test_support::command_line_once_it_holds(exporter, parent);
    EXPECT_NE(exporter_command.find(parent), std::string::npos) << exporter_command;

    ::kill(program.pid(), SIGKILL);
    program.wait();
    // The share list comes once the program has gone (unless the exporter ended first).
    int pipe = -1;
    wait_for_state(
        [&] {
            pipe = ::open(list.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
            return pipe >= 0 || !process_alive(exporter);
        },
        process_bound);
    if (pipe >= 0) {
        const std::string text = exporter_shares;
        EXPECT_EQ(::write(pipe, text.data(), text.size()), static_cast<ssize_t>(text.size()));
        ::close(pipe);
    }
    EXPECT_TRUE(wait_for_state([&] { return !process_alive(exporter); }, process_bound))
        << "the exporter outlived its program: " << command_line(exporter);
    end_leftover_exporter(exporter);
}

// After a restart the newest exporter on a folder is the only one writing its pages: an older
// one still running there ends.
TEST_F(PageExporter, AnExporterStartedOnTheSameFolderTakesOverFromTheOlderOne)
{
    const std::string page = install.path("temp/DEMO_220.txt");
    install.write_file("temp/Velmora.vts", "EXPORT DEMO220 FILE=" + page + "\r\n");
    const std::vector<std::string> arguments = {"--script", install.path("temp/Velmora.vts"),
                                                "--interval", "1"};
    const platform::child_process older = platform::start_process(VELMORA_PAGE_EXPORTER, arguments);
    ASSERT_TRUE(older.started());
    ASSERT_TRUE(wait_for_state([&] { return std::filesystem::exists(page); }, process_bound));
    ASSERT_TRUE(older.running());

    const platform::child_process newer = platform::start_process(VELMORA_PAGE_EXPORTER, arguments);
    ASSERT_TRUE(newer.started());
    EXPECT_TRUE(wait_for_state([&] { return !older.running(); }, process_bound)) << "both exporters write";
    EXPECT_EQ(older.wait(), 0);
    // The newer one carries on.
    std::filesystem::remove(page);
    EXPECT_TRUE(wait_for_state([&] { return std::filesystem::exists(page); }, process_bound));
    EXPECT_TRUE(newer.running());
    EXPECT_EQ(install.read_file("temp/" + std::string(page_folder_claim::file_name)),
              std::to_string(newer.pid()) + "\n");
    newer.terminate();
    older.terminate();
}

// The teletext sources of a page list on the bundled demonstration channel.
source_list demo_sources(const std::string& folder, std::initializer_list<int> pages)
{
    source_list sources;
    for (const int page : pages) {
        auto source = std::make_unique<teletext_source>();
        source->set_export_folder(folder);
        source->set_channel("DEMO");
        source->set_page(page);
        sources.push_back(std::move(source));
    }
    return sources;
}

// An exporter that ends while the program runs (killed, crashed) is started again with the
// script last written, and the pages are written again; one the program ended itself is not.
TEST_F(PageExporter, AnExporterThatEndsWhileTheProgramRunsIsStartedAgain)
{
    const std::string page = install.path("temp/DEMO_220.txt");
    decoder_control decoder(install.path("temp"), VELMORA_PAGE_EXPORTER);
    decoder.set_restart_pause(0ms);
    ASSERT_TRUE(decoder.restart_decoder(demo_sources(install.path("temp"), {220})));
    ASSERT_TRUE(wait_for_state([&] { return std::filesystem::exists(page); }, process_bound));
    EXPECT_EQ(decoder.watch_exporter(), decoder_control::watch_outcome::running);

    const int first = static_cast<int>(decoder.process_id());
    ASSERT_EQ(::kill(first, SIGKILL), 0);
    ASSERT_TRUE(wait_for_state([&] { return !decoder.running(); }, process_bound));
    std::filesystem::remove(page);
    EXPECT_EQ(decoder.watch_exporter(), decoder_control::watch_outcome::started_again);
    EXPECT_TRUE(decoder.running());
    EXPECT_NE(static_cast<int>(decoder.process_id()), first);
    EXPECT_TRUE(wait_for_state([&] { return std::filesystem::exists(page); }, process_bound))
        << "the pages are written again";

    const int second = static_cast<int>(decoder.process_id());
    EXPECT_TRUE(decoder.stop_decoder());
    EXPECT_EQ(decoder.watch_exporter(), decoder_control::watch_outcome::not_wanted);
    EXPECT_EQ(decoder.process_id(), 0u);
    end_leftover_exporter(first);
    end_leftover_exporter(second);
}

// The identity of a file as it stands: a file written again (a new file renamed into place)
// is another one.
std::pair<ino_t, std::string> file_identity(const std::string& path)
{
    struct stat status {};
    if (::stat(path.c_str(), &status) != 0)
        return {0, {}};
    return {status.st_ino, test_support::read_bytes(path)};
}

// The script the control wrote (CR LF lines) is left alone while its exporter runs, round
// after round, and nothing is logged; a script another program changed is written again,
// and said once.
TEST_F(PageExporter, AScriptAsWrittenIsNotWrittenAgain)
{
    const std::string temp = install.path("temp");
    decoder_control decoder(temp, VELMORA_PAGE_EXPORTER);
    ASSERT_TRUE(decoder.restart_decoder(demo_sources(temp, {220})));
    const int pid = static_cast<int>(decoder.process_id());
    ASSERT_TRUE(wait_for_state([&] { return page_folder_claim::holder(temp) == pid; }, process_bound));
    const std::string script = decoder.script_path();
    ASSERT_NE(install.read_file("temp/" + std::string(decoder_control::script_name)).find("\r\n"),
              std::string::npos);
    const auto written = file_identity(script);
    for (int round = 0; round < 3; ++round)
        EXPECT_EQ(decoder.watch_exporter(), decoder_control::watch_outcome::running);
    EXPECT_EQ(file_identity(script), written);
    EXPECT_FALSE(activity_logged("changed by another program"));

    install.write_file("temp/" + std::string(decoder_control::script_name), "VTPLUS SCRIPT\r\n");
    EXPECT_EQ(decoder.watch_exporter(), decoder_control::watch_outcome::running);
    EXPECT_EQ(decoder.watch_exporter(), decoder_control::watch_outcome::running);
    EXPECT_EQ(file_identity(script).second, written.second);
    int said = 0;
    for (const std::string& line : activities())
        said += line.find("changed by another program") != std::string::npos ? 1 : 0;
    EXPECT_EQ(said, 1);
    decoder.stop_decoder();
    end_leftover_exporter(pid);
}

// Two installations whose temporary folders are one folder: the newer exporter's claim ends
// the older one's, and the older installation does not start its own again while the newer
// one runs (each would end the other in turn); once the newer has gone, it does.
TEST_F(PageExporter, TwoInstallationsOnOneTempFolderKeepOneExporter)
{
    const std::string temp = install.path("temp");
    const std::string page = install.path("temp/DEMO_220.txt");
    decoder_control older(temp, VELMORA_PAGE_EXPORTER);
    decoder_control newer(temp, VELMORA_PAGE_EXPORTER);
    older.set_restart_pause(0ms);
    newer.set_restart_pause(0ms);
    std::vector<int> started;
    ASSERT_TRUE(older.restart_decoder(demo_sources(temp, {220})));
    started.push_back(static_cast<int>(older.process_id()));
    ASSERT_TRUE(wait_for_state([&] { return page_folder_claim::holder(temp) == started[0]; }, process_bound));
    ASSERT_TRUE(newer.restart_decoder(demo_sources(temp, {220})));
    started.push_back(static_cast<int>(newer.process_id()));
    EXPECT_TRUE(wait_for_state([&] { return !older.running(); }, process_bound)) << "both exporters write";

    for (int round = 0; round < 5; ++round) {
        SCOPED_TRACE(round);
        EXPECT_EQ(older.watch_exporter(), decoder_control::watch_outcome::left_to_other);
        EXPECT_EQ(newer.watch_exporter(), decoder_control::watch_outcome::running);
        EXPECT_FALSE(older.running());
        EXPECT_EQ(page_folder_claim::holder(temp), started[1]);
    }
    EXPECT_TRUE(newer.running());

    // The newer installation ends its exporter: the older one takes the folder again.
    EXPECT_TRUE(newer.stop_decoder());
    EXPECT_EQ(older.watch_exporter(), decoder_control::watch_outcome::started_again);
    started.push_back(static_cast<int>(older.process_id()));
    EXPECT_TRUE(older.running());
    EXPECT_EQ(newer.watch_exporter(), decoder_control::watch_outcome::not_wanted);
    EXPECT_TRUE(wait_for_state([&] { return page_folder_claim::holder(temp) == started[2]; }, process_bound));
    older.stop_decoder();
    for (const int pid : started)
        end_leftover_exporter(pid);
}

// Two installations on one temporary folder with different pages: while the newer one's
// exporter holds the folder, it writes the older installation's page too (from the page list
// the older one keeps beside the script), and the page list goes with its installation.
TEST_F(PageExporter, TwoInstallationsOnOneTempFolderWithDifferentPagesBothHaveThemWritten)
{
    const std::string temp = install.path("temp");
    const std::string older_page = temp + "/DEMO_220.txt";
    const std::string newer_page = temp + "/DEMO_221.txt";
    std::vector<int> started;
    auto older = std::make_unique<decoder_control>(temp, VELMORA_PAGE_EXPORTER);
    decoder_control newer(temp, VELMORA_PAGE_EXPORTER);
    ASSERT_TRUE(older->restart_decoder(demo_sources(temp, {220})));
    started.push_back(static_cast<int>(older->process_id()));
    ASSERT_TRUE(wait_for_state(
        [&] {
            return page_folder_claim::holder(temp) == started[0] &&
                   std::filesystem::exists(older_page);
        },
        process_bound));
    // The older exporter's next round is a minute away: a page written from here on is the
    // newer exporter's.
    std::filesystem::remove(older_page);
    ASSERT_TRUE(newer.restart_decoder(demo_sources(temp, {221})));
    started.push_back(static_cast<int>(newer.process_id()));
    EXPECT_TRUE(wait_for_state([&] { return !older->running(); }, process_bound)) << "both exporters write";
    EXPECT_TRUE(wait_for_state([&] { return std::filesystem::exists(newer_page); }, process_bound));
    EXPECT_TRUE(wait_for_state([&] { return std::filesystem::exists(older_page); }, process_bound))
        << "the older installation's page is not written";
    EXPECT_NE(install.read_file("temp/DEMO_220.txt").find("SIMULATED PRICES"), std::string::npos);
    EXPECT_EQ(older->watch_exporter(), decoder_control::watch_outcome::left_to_other);
    EXPECT_EQ(newer.watch_exporter(), decoder_control::watch_outcome::running);
    // The older installation's pages are listed for the exporter that holds the folder.
    const auto requests = read_folder_requests(newer.script_path(), temp);
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].path, newer_page);
    EXPECT_EQ(requests[1].path, older_page);

    // Written round after round, the page is no fault of the grid's.
    const auto older_sources = demo_sources(temp, {220});
    EXPECT_TRUE(older->unwritten_pages().empty());
    EXPECT_FALSE(describe_source(*older_sources[0], *older, now()).failed);
    // A page the holding exporter does not write (a file it did not write itself, which it
    // never overwrites) is said in the grid once it has stood unwritten for the grace.
    install.write_file("temp/DEMO_220.txt", " P220 DEMO my own notes\n");
    older->set_page_grace(1s);
    EXPECT_TRUE(wait_for_state(
        [&] {
            return older->watch_exporter() == decoder_control::watch_outcome::left_to_other &&
                   older->page_unwritten("DEMO", 220);
        },
        process_bound));
    EXPECT_EQ(older->unwritten_pages(), "DEMO 220");
    const source_grid_row row = describe_source(*older_sources[0], *older, now());
    EXPECT_TRUE(row.failed);
    EXPECT_EQ(row.cells.back().rfind("page not written: another installation's exporter holds " + temp, 0), 0u)
        << row.cells.back();
    EXPECT_TRUE(error_logged("not written by another installation's exporter"));

    // The older installation closes: its pages are no longer asked for.
    older.reset();
    EXPECT_EQ(read_folder_requests(newer.script_path(), temp).size(), 1u);
    newer.stop_decoder();
    for (const auto& entry : std::filesystem::directory_iterator(temp))
        EXPECT_EQ(page_list_writer(entry.path().filename().string()), 0) << entry.path();
    for (const int pid : started)
        end_leftover_exporter(pid);
}

// The page lists the exporter reads beside its script: only names of the list's form, only
// lists whose program still runs.
TEST_F(PageExporter, PageListsOfProgramsThatHaveEndedAreNotRead)
{
    struct row {
        const char* name;
        long writer;
    } rows[] = {
        {"Velmora.4711-2.vts", 4711}, {"Velmora.vts", 0},        {"Velmora.4711.vts", 0},
        {"Velmora.-2.vts", 0},        {"Velmora.47x1-2.vts", 0}, {"Velmora.4711-2.vts.tmp", 0},
        {"velmora.4711-2.vts", 0},    {"Velmora.0-1.vts", 0},
    };
    for (const row& r : rows)
        EXPECT_EQ(page_list_writer(r.name), r.writer) << r.name;
    EXPECT_EQ(page_list_name(4711, 2), "Velmora.4711-2.vts");

    const std::string temp = install.path("temp");
    const platform::child_process ended = platform::start_process("/bin/true", {});
    ASSERT_TRUE(ended.started());
    ended.wait();
    const auto list = [&](int page) {
        return "EXPORT DEMO" + std::to_string(page) + " FILE=" + temp + "/DEMO_" +
               std::to_string(page) + ".txt\r\n";
    };
    install.write_file("temp/Velmora.vts", list(220));
    install.write_file("temp/" + page_list_name(::getpid(), 9), list(221) + list(220));
    install.write_file("temp/" + page_list_name(ended.pid(), 1), list(222));
    const auto requests = read_folder_requests(temp + "/Velmora.vts", temp);
    std::vector<int> pages;
    for (const auto& request : requests)
        pages.push_back(request.page);
    EXPECT_EQ(pages, (std::vector<int>{220, 221}));
}

// Two installations whose temporary folders are one folder under two names (a link): each
// writes the one script with its own name of the folder. The exporter started again for the
// installation that stays writes its page, whichever installation ends first, and a script
// another installation changed while this one's exporter holds the folder is written again.
TEST_F(PageExporter, TwoInstallationsOnOneTempFolderUnderTwoNamesKeepTheirPageWritten)
{
    const std::string temp = install.path("temp");
    const std::string linked = install.path("second/temp");
    std::filesystem::create_directories(install.path("second"));
    std::filesystem::create_directory_symlink(temp, linked);
    std::filesystem::copy_file(install.path("stockslist.csv"), install.path("second/stockslist.csv"));
    const std::string page = temp + "/DEMO_220.txt";
    const std::string script = temp + "/" + decoder_control::script_name;
    std::vector<int> started;
    for (const bool newer_ends_first : {true, false}) {
        SCOPED_TRACE(newer_ends_first ? "the newer installation ends first"
                                      : "the older installation ends first");
        decoder_control older(temp, VELMORA_PAGE_EXPORTER);
        decoder_control newer(linked, VELMORA_PAGE_EXPORTER);
        older.set_restart_pause(0ms);
        newer.set_restart_pause(0ms);
        ASSERT_TRUE(older.restart_decoder(demo_sources(temp, {220})));
        started.push_back(static_cast<int>(older.process_id()));
        ASSERT_TRUE(wait_for_state([&] { return page_folder_claim::holder(temp) == started.back(); }, process_bound));
        const std::string older_script = read_file_to_string(script);

        // An installation whose exporter does not start writes its script all the same: the
        // running exporter's installation writes its own again.
        {
            decoder_control failing(linked, install.path("none/velmora_page_exporter"));
            EXPECT_FALSE(failing.restart_decoder(demo_sources(linked, {221})));
            ASSERT_NE(read_file_to_string(script), older_script);
        }
        EXPECT_EQ(older.watch_exporter(), decoder_control::watch_outcome::running);
        EXPECT_EQ(read_file_to_string(script), older_script);

        ASSERT_TRUE(newer.restart_decoder(demo_sources(linked, {220})));
        started.push_back(static_cast<int>(newer.process_id()));
        EXPECT_TRUE(wait_for_state([&] { return !older.running(); }, process_bound)) << "both exporters write";
        EXPECT_EQ(older.watch_exporter(), decoder_control::watch_outcome::left_to_other);

        decoder_control& ending = newer_ends_first ? newer : older;
        decoder_control& staying = newer_ends_first ? older : newer;
        ending.stop_decoder();
        const auto outcome = staying.watch_exporter();
        EXPECT_EQ(outcome, newer_ends_first ? decoder_control::watch_outcome::started_again
                                            : decoder_control::watch_outcome::running);
        started.push_back(static_cast<int>(staying.process_id()));
        // The script names the page for the running exporter's folder.
        const auto requests = read_export_requests(read_file_to_string(script), staying.temp_folder());
        ASSERT_EQ(requests.size(), 1u);
        EXPECT_EQ(requests[0].path, staying.temp_folder() + "/DEMO_220.txt");
        if (newer_ends_first) {
            // A new exporter writes its first round at once.
            std::filesystem::remove(page);
            EXPECT_TRUE(wait_for_state([&] { return std::filesystem::exists(page); }, process_bound))
                << "the staying installation's page is written again";
        }
        staying.stop_decoder();
    }
    for (const int pid : started)
        end_leftover_exporter(pid);
}

// A stall may be a page that no longer changes because its exporter has gone: the stall
// restart starts it again, as Start does.
TEST_F(PageExporter, TheStallRestartAndStartBringBackAnExporterThatEnded)
{
    const std::filesystem::path exporter = VELMORA_PAGE_EXPORTER;
    platform::set_program_path((exporter.parent_path() / "VelmoraFree").string());
    std::vector<int> started;
    {
        data_reader reader(context());
        reader.add_source(std::move(demo_sources(install.path("temp"), {220}).front()));
        ASSERT_TRUE(reader.decoder().running());
        for (const int round : {0, 1}) {
            SCOPED_TRACE(round);
            started.push_back(static_cast<int>(reader.decoder().process_id()));
            ASSERT_EQ(::kill(started.back(), SIGKILL), 0);
            ASSERT_TRUE(wait_for_state([&] { return !reader.decoder().running(); }, process_bound));
            if (round == 0)
                EXPECT_TRUE(reader.restart());
            else
                EXPECT_TRUE(reader.start());
            EXPECT_TRUE(reader.decoder().running());
        }
        started.push_back(static_cast<int>(reader.decoder().process_id()));
        reader.close();
    }
    platform::set_program_path("");
    for (const int pid : started)
        end_leftover_exporter(pid);
}

} // namespace
} // namespace capture_test

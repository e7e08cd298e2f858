// The exception report under the program's own application object (the window suites' main
// builds it), so that exceptions escaping a Qt event handler take the same road as in the
// running program.
#include <gtest/gtest.h>

#include <QEvent>
#include <QMouseEvent>
#include <QPushButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <stdexcept>
#include <csignal>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "app/update_check_job.h"
#include "ui/app/velmora_application.h"
#include "ui/common/error_handler.h"
#include "runtime/program_settings.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "support/installation_fixture.h"

namespace {

// A final newline adds no empty entry, while empty lines in between are kept: "a\n\nb\n" gives
// "a", "" and "b". The tests that compare a whole report rely on this.
std::vector<std::string> lines_of(const std::string& text)
{
    std::vector<std::string> lines;
    std::istringstream in(text);
    std::string line;
    while (std::getline(in, line))
        lines.push_back(line);
    return lines;
}

// Compares whole lines, so the padding in front of a label has to match as well.
bool contains_line(const std::vector<std::string>& lines, const std::string& line)
{
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

velmora_application& app()
{
    // The cast is unchecked and holds only while the application object really is a
    // velmora_application; under a plain QApplication it would be undefined behaviour.
    return *static_cast<velmora_application*>(QCoreApplication::instance());
}

// A click as the window system delivers it: through the application's event dispatch.
void click(QWidget* widget)
{
    // Inside the widget, in its own coordinates. A button emits clicked on a release within its
    // bounds after a press, so both events are needed.
    const QPointF at(2, 2);
    QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the connected slots have run when click() ends and
    // the tests can check results without an event loop.
    QCoreApplication::sendEvent(widget, &press);
    QCoreApplication::sendEvent(widget, &release);
}

// Gives each test a fixed clock, a dialog recorder in place of real message boxes and a program
// path inside the temporary installation, so that report texts and file names can be foreseen.
class ErrorHandlerTest : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        // The reports show this moment as 11/12/2006 09:30:00, and the day's log carries
        // 11-12-2006 in its name: the day comes first in both.
        platform::set_clock([] { return platform::EncodeDate(2006, 12, 11) + platform::EncodeTime(9, 30, 0, 0); });
        auto recorder = std::make_unique<platform::recording_dialogs>();
        // Taken before the move, after which `recorder` is null.
        dialogs_ = recorder.get();
        previous_dialogs_ = platform::install_dialogs(std::move(recorder));
        // Only the folder is made; the program file itself is not needed, since its path merely
        // serves to derive the report's name.
        std::filesystem::create_directories(install.root() + "/velmora-1.0");
        platform::set_program_path(install.root() + "/velmora-1.0/VelmoraFree");
        // Runs last, so the base class's preparation already meets the fixed clock, the recorder
        // and the program path.
        installation_fixture::SetUp();
    }
    void TearDown() override
    {
        installation_fixture::TearDown();
        // The application object outlives each test, so an event left in it could point to a
        // handler that is gone.
        app().set_exception_event({});
        platform::set_program_path({});
        // `dialogs_` must not be used after this, as the recorder is no longer installed.
        platform::install_dialogs(std::move(previous_dialogs_));
    }

    std::string report_text() const { return test_support::read_bytes(install.root() + "/velmora-1.0/VelmoraFree.errorlog"); }
    // The name follows from the clock set in SetUp; another date there needs another name here.
    std::string error_log() const { return install.read_file("log/error_11-12-2006.log"); }

    // Does not own the recorder; valid from SetUp until TearDown puts the earlier dialogs back.
    platform::recording_dialogs* dialogs_ = nullptr;
    std::unique_ptr<platform::dialogs> previous_dialogs_;
};

TEST_F(ErrorHandlerTest, ExceptionInAHandlerIsReportedAndTheProgramGoesOn)
{
    // Constructing the handler is enough to put it into the application's exception event; no
    // further call is needed.
    ErrorHandler handler(app());
    EXPECT_EQ(handler.report_file(), install.root() + "/velmora-1.0/VelmoraFree.errorlog");

    QWidget window;
    // The object names are what the report prints as owner and name of the sender.
    window.setObjectName("PortfolioForm");
    auto* layout = new QVBoxLayout(&window);
    auto* faulty = new QPushButton("Update", &window);
    faulty->setObjectName("UpdateBtn");
    auto* healthy = new QPushButton("Count", &window);
    layout->addWidget(faulty);
    layout->addWidget(healthy);
    int faults = 0, counts = 0;
    QObject::connect(faulty, &QPushButton::clicked, [&faults] {
        ++faults;
        // The blanks and the newline are deliberate test data: the dialog must show the text as
        // thrown, while the report's ERROR line has it trimmed.
        throw std::runtime_error("  price file is damaged\n");
    });
    QObject::connect(healthy, &QPushButton::clicked, [&counts] { ++counts; });
    window.show();

    click(faulty);
    // A healthy click between two faulty ones shows that events are still delivered after an error
    // and that the next error is caught again.
    click(healthy);
    click(faulty);
    EXPECT_EQ(faults, 2);
    EXPECT_EQ(counts, 1);

    // The user saw each error.
    ASSERT_EQ(dialogs_->messages.size(), 2u);
    EXPECT_EQ(dialogs_->messages[0].kind, platform::message_kind::error);
    EXPECT_EQ(dialogs_->messages[0].text, "  price file is damaged\n");

    const auto report = lines_of(report_text());
    const std::vector<std::string> expected_in_order = {
        " ",
        "<<< ERROR INFORMATION >>>",
        "        Handler: VCL Exception",
        "          ERROR: price file is damaged",
        " Exception type: std::runtime_error",
        "< OBJECT THROWING EXCEPTION >",
        "    Calling Obj: QPushButton",
        "      Component: QPushButton",
        "       -> Owner: PortfolioForm",
        "        -> Name: UpdateBtn",
        "     -> Showing: True",
        "< APPLICATION STATE >",
        "       Severity: Unhandled exception",
        // The version the main window's caption and the update check say.
        "        Version: " + std::string(program_version),
        "< SYSTEM STATE >",
        "    Date & Time: 11/12/2006 09:30:00",
    };
    auto at = report.begin();
    // Each search starts where the last one stopped, so other lines may stand in between but the
    // order must hold.
    for (const std::string& line : expected_in_order) {
        at = std::find(at, report.end(), line);
        ASSERT_NE(at, report.end()) << "missing or out of order: \"" << line << "\"\n" << report_text();
    }
    // One title for each of the two faulty clicks, both in the same file.
    EXPECT_EQ(std::count(report.begin(), report.end(), "<<< ERROR INFORMATION >>>"), 2);
    // These values depend on the machine and the moment, so only the labels are checked. Each is
    // padded on the left to 15 characters before the colon: "Thread ID" has 9 and gets 6 blanks.
    for (const char* label : {"      Thread ID: ", "    Win32 Error: ", "  Computer Name: ",
                              "   Windows User: ", "   Current Path: ", "      Processor: ",
                              "    Min Address: ", "    Max Address: ", "       Mem Load: ",
                              " Total Phys Mem: ", " Avail Phys Mem: ", " Total Virt Mem: ",
                              " Avail Virt Mem: ", " Total Page Mem: ", " Avail Page Mem: ",
                              "       Compiler: ", "        Version: "})
        EXPECT_TRUE(std::any_of(report.begin(), report.end(),
                                [&](const std::string& l) { return l.starts_with(label); }))
            << label;

    // Every report line went to the day's error log as well.
    const std::string log = error_log();
    // A log line is the time, a blank, a tab and then the report line with its own padding
    // unchanged.
    EXPECT_NE(log.find("11 Dec 2006 09:30:00.000 \t          ERROR: price file is damaged\n"), std::string::npos) << log;
    EXPECT_NE(log.find(" \t< SYSTEM STATE >\n"), std::string::npos);

    // The handler is in place again for the next one.
    EXPECT_EQ(app().get_exception_event().object, &handler);
}

// A run without an error leaves nothing beside the program; the first report makes the file.
TEST_F(ErrorHandlerTest, ARunWithoutAnErrorLeavesNoReportFile)
{
    const std::string path = install.root() + "/velmora-1.0/VelmoraFree.errorlog";
    {
        // Covers both construction and destruction: an undisturbed handler writes nothing at
        // either point.
        ErrorHandler handler(app());
        EXPECT_FALSE(std::filesystem::exists(path));
    }
    EXPECT_FALSE(std::filesystem::exists(path));

    ErrorHandler handler(app());
    // Without sender, exception or form there is still a report, and writing it creates the file.
    handler.report(nullptr, nullptr, false, nullptr, report_severity::system_message);
    EXPECT_NE(report_text().find("<<< MESSAGE >>>"), std::string::npos);
}

TEST_F(ErrorHandlerTest, ReportsOfEveryRunAreAppended)
{
    // Stands for an earlier run's report; opening the file in a truncating mode would lose it.
    test_support::write_bytes(install.root() + "/velmora-1.0/VelmoraFree.errorlog", "earlier run\n");
    {
        ErrorHandler handler(app());
        handler.report(nullptr, nullptr, false, nullptr, report_severity::system_message);
    }
    const auto report = lines_of(report_text());
    // Guards the indexes 0 to 2 used below.
    ASSERT_GE(report.size(), 3u);
    EXPECT_EQ(report[0], "earlier run");
    // A line of one blank sets the new report off from whatever the file already held.
    EXPECT_EQ(report[1], " ");
    // Severity 0 takes the message title; no sender, no exception: no such sections.
    EXPECT_EQ(report[2], "<<< MESSAGE >>>");
    EXPECT_FALSE(contains_line(report, "< OBJECT THROWING EXCEPTION >"));
    EXPECT_FALSE(std::any_of(report.begin(), report.end(),
                             [](const std::string& l) { return l.find("ERROR:") != std::string::npos; }));
    EXPECT_TRUE(contains_line(report, "       Severity: System message only"));
    // A direct report of this severity goes to the file alone and does not disturb the user.
    EXPECT_TRUE(dialogs_->messages.empty());

    struct stat info {};
    ASSERT_EQ(::stat((install.root() + "/velmora-1.0/VelmoraFree.errorlog").c_str(), &info), 0);
    // The octal mask 0022 picks the write bits of the group and of all others.
    EXPECT_EQ(info.st_mode & 0022, 0u) << "not writable by others";
}

TEST_F(ErrorHandlerTest, LabelledLines)
{
    ErrorHandler handler(app());
    // The rows cover a short label, one of exactly 15 characters, one that is cut, one whose own
    // trailing blank counts towards the width ("DBE Error " gets 5 blanks, not 6), a value with
    // blanks and a line end to trim, and an empty value.
    const std::pair<std::string, std::string> rows[] = {
        {"Thread ID", "1234"},
        {"-> Active Cntrl", "Grid"},
        {"a field name longer than fifteen", "x"},
        {"DBE Error ", "1 of 2"},
        {"Win32 Error", "  2 - No such file or directory\r\n"},
        {"Empty", ""},
    };
    for (const auto& [label, value] : rows)
        handler.write_label_value(label, value);
    const auto report = lines_of(report_text());
    const std::vector<std::string> expected = {
        "      Thread ID: 1234",
        "-> Active Cntrl: Grid",
        "a field name lo: x",
        "     DBE Error : 1 of 2",
        "    Win32 Error: 2 - No such file or directory",
        "          Empty: ",
    };
    // Equality of the whole file also shows that single lines are written without a title or
    // separator.
    EXPECT_EQ(report, expected);
}

TEST_F(ErrorHandlerTest, SeverityTextsAndFatalReport)
{
    EXPECT_EQ(severity_text(report_severity::system_message), "System message only");
    EXPECT_EQ(severity_text(report_severity::exception_handled), "Exception handled");
    EXPECT_EQ(severity_text(report_severity::unhandled_exception), "Unhandled exception");
    EXPECT_EQ(severity_text(report_severity::fatal), "* FATAL *");
    // 7 is no named severity; such a value must still give a text.
    EXPECT_EQ(severity_text(static_cast<report_severity>(7)), "* Unknown *");

    ErrorHandler handler(app());
    // Never shown, hence "Showing: False" below; the second page is made current so that the Tab
    // line has to follow the selection and not the first page.
    QTabWidget pages;
    pages.setObjectName("Pages");
    pages.addTab(new QWidget, "Prices");
    pages.addTab(new QWidget, "News");
    pages.setCurrentIndex(1);
    // Has no parent, which the report words as an owner called Application.
    QWidget form;
    form.setObjectName("TradeCreator");
    // make_exception_ptr carries the error without a throw, so the report is tested apart from
    // event dispatch.
    handler.report(&pages, std::make_exception_ptr(std::logic_error("bad leg")), false, &form,
                   report_severity::fatal);
    const auto report = lines_of(report_text());
    ASSERT_FALSE(report.empty());
    // Other reports begin with the line of one blank; a fatal one puts this notice first.
    EXPECT_EQ(report[0], "*** FATAL EXCEPTION - Attempting to log system's state ***");
    for (const char* line : {"          ERROR: bad leg", " Exception type: std::logic_error",
                             "    Calling Obj: QTabWidget", "         -> Tab: News",
                             "     -> Showing: False", "< FORM >", "           Form: TradeCreator",
                             "       -> Owner: Application", "       Severity: * FATAL *"})
        EXPECT_TRUE(contains_line(report, line)) << line << "\n" << report_text();
    EXPECT_EQ(form.cursor().shape(), Qt::ArrowCursor);
}

TEST_F(ErrorHandlerTest, EndOfRunNotices)
{
    // The object pointer refers to the variable itself, which gives an address no other handler
    // can have and so identifies this event later.
    const exception_event previous{[](QObject*, std::exception_ptr) {}, &previous};
    app().set_exception_event(previous);
    {
        // The constructor remembers the event it finds, here `previous`. On destruction the
        // handler sees that the event is no longer its own, writes a notice and still puts the
        // remembered one back.
        ErrorHandler handler(app());
        // Someone else took the event over.
        app().set_exception_event({[](QObject*, std::exception_ptr) {}, nullptr});
    }
    EXPECT_EQ(app().get_exception_event().object, &previous) << "the previous handler is back";
    {
        // The same with an emptied event, which leads to the other notice.
        ErrorHandler handler(app());
        app().set_exception_event({});
    }
    const auto report = lines_of(report_text());
    const std::vector<std::string> expected = {
        "*** The OnException event points to another handler.  There may be a conflict with "
        "another exception handler. ***",
        "*** Class ErrorHandler was disabled.  An error MAY have occured in it. ***",
    };
    // One line from each block and nothing else: these notices come without title or separator.
    EXPECT_EQ(report, expected);
}

TEST_F(ErrorHandlerTest, AFailingReportLeavesTheEventEmpty)
{
    ErrorHandler handler(app());
    // A dialog that fails while the error is shown.
    struct failing_dialogs : platform::recording_dialogs {
        void show_message(platform::message_kind, const std::string&, const std::string&) override
        {
            throw std::runtime_error("no display");
        }
    };
    // The fixture's recorder is kept in `restore`, not destroyed, so `dialogs_` is still good
    // afterwards and TearDown works as usual.
    auto restore = platform::install_dialogs(std::make_unique<failing_dialogs>());
    QPushButton button;
    QObject::connect(&button, &QPushButton::clicked, [] { throw std::runtime_error("first"); });
    button.show();
    // Returns normally although the dialog throws while the first error is being reported; neither
    // exception may escape from the dispatch.
    click(&button);
    platform::install_dialogs(std::move(restore));
    // A completed report leaves the handler in the event, a failed one leaves it empty, so a
    // broken handler is not called again for the next error.
    EXPECT_FALSE(app().get_exception_event());
}

// A crash by abort (glibc's "double free or corruption" ends so) while the handler lives
// appends its report to the same file, and the program still ends by the signal.
TEST_F(ErrorHandlerTest, AnAbortAppendsACrashReportToTheReportFile)
{
    const std::string path = install.root() + "/velmora-1.0/VelmoraFree.errorlog";
    test_support::write_bytes(path, "earlier run\n");
    // abort() ends the whole process, so it has to happen in a child. Both share the file system,
    // which lets the parent read the report.
    const pid_t child = ::fork();
    if (child == 0) {
        ErrorHandler handler(app());
        // No destructor runs after an abort, so the report has to be written while the signal is
        // handled.
        std::abort();
    }
    int status = 0;
    // Waiting for the child's end makes sure the file is complete before it is read.
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    // WTERMSIG has a meaning only when a signal ended the child, so the test stops here otherwise.
    ASSERT_TRUE(WIFSIGNALED(status));
    EXPECT_EQ(WTERMSIG(status), SIGABRT);
    const std::string text = report_text();
    // rfind with position 0 is a test for a prefix: the old content still comes first.
    EXPECT_EQ(text.rfind("earlier run\n", 0), 0u);
    const auto lines = lines_of(text);
    EXPECT_TRUE(contains_line(lines, "*** FATAL EXCEPTION - Attempting to log system's state ***"));
    EXPECT_TRUE(contains_line(lines, "          ERROR: SIGABRT - Aborted"));
    EXPECT_TRUE(contains_line(lines, "       Severity: * FATAL *"));
}

TEST(ReportPath, ExtensionOfTheProgramFileOnly)
{
    // In the first row the only dot is in the folder's name. Cutting at the last dot of the whole
    // path would give /opt/velmora-1.errorlog; the second row has a real extension, which is
    // replaced.
    const std::pair<std::string, std::string> rows[] = {
        {"/opt/velmora-1.0/VelmoraFree", "/opt/velmora-1.0/VelmoraFree.errorlog"},
        {"/opt/velmora/VelmoraFree.bin", "/opt/velmora/VelmoraFree.errorlog"},
    };
    for (const auto& [program, report] : rows) {
        platform::set_program_path(program);
        EXPECT_EQ(ErrorHandler::report_path(), report);
    }
    // The program path is global state, so it is reset for the tests that follow.
    platform::set_program_path({});
}

} // namespace

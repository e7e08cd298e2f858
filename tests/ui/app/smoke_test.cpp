// Starts the real program on a temporary installation folder under the offscreen platform,
// and checks that it comes up, stays up, and ends cleanly on SIGTERM.
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <filesystem>

#include "capture/decoder_control.h"
#include "platform/folders.h"
#include "support/process_wait.h"
#include "support/temp_install.h"
#include "text/file_text.h"

using test_support::process_alive;
using test_support::process_bound;
using test_support::process_bound_ms;

namespace {

QProcessEnvironment isolated_environment(const test_support::temp_install& inst)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("HOME"), QString::fromStdString(inst.root()));
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), QString::fromStdString(inst.root()));
    env.insert(QStringLiteral("XDG_DATA_HOME"), QString::fromStdString(inst.root()));
    return env;
}

// Waits until the program has routed its terminate signals, which it does before it builds the
// main window, whose start-up logs "Velmora : Starting"; a loaded machine may take many
// seconds to get there. False when the program ended first or the bound ran out.
bool wait_until_starting(QProcess& program, const test_support::temp_install& inst)
{
    const auto end = std::chrono::steady_clock::now() + process_bound;
    while (std::chrono::steady_clock::now() < end) {
        if (program.waitForFinished(100))
            return false;
        for (const auto& log : platform::list_files(inst.path("log"), "activity_*.log"))
            if (inst.read_file("log/" + log).find("Velmora : Starting") != std::string::npos)
                return true;
    }
    return false;
}

// How many times the day's logs of one kind ("error", "activity") hold the text.
std::size_t log_count(const test_support::temp_install& inst, const std::string& kind,
                      const std::string& text)
{
    std::size_t count = 0;
    for (const auto& log : platform::list_files(inst.path("log"), kind + "_*.log")) {
        const std::string lines = inst.read_file("log/" + log);
        for (auto at = lines.find(text); at != std::string::npos; at = lines.find(text, at + 1))
            ++count;
    }
    return count;
}

bool wait_for_log(QProcess& program, const test_support::temp_install& inst,
                  const std::string& kind, const std::string& text, std::size_t count)
{
    const auto end = std::chrono::steady_clock::now() + process_bound;
    while (std::chrono::steady_clock::now() < end) {
        if (log_count(inst, kind, text) >= count)
            return true;
        if (program.waitForFinished(100))
            return log_count(inst, kind, text) >= count;
    }
    return false;
}

void start_program(QProcess& program, const test_support::temp_install& inst)
{
    program.setProcessEnvironment(isolated_environment(inst));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VELMORA_EXE), {});
}

void write_installation(const test_support::temp_install& inst)
{
    inst.write_file("velmora.setup", " <region> UK </region>\n");
    inst.write_file("stockslist.csv", "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n"
                                      "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n");
    // The program looks for its start file in $XDG_CONFIG_HOME/velmora.
    std::filesystem::create_directories(inst.root() + "/velmora");
    test_support::write_bytes(inst.root() + "/velmora/velmora_free.start",
                              " <install_dir> " + inst.install_dir() + "/ </install_dir>\n");
}

// The process id the day's activity log gives for the started page exporter; 0 when none.
int started_exporter(const test_support::temp_install& inst)
{
    const std::string marker = "page exporter : started : ";
    for (const auto& log : platform::list_files(inst.path("log"), "activity_*.log")) {
        const std::string lines = inst.read_file("log/" + log);
        const std::size_t at = lines.find(marker);
        if (at == std::string::npos)
            continue;
        const std::size_t end = lines.find('\n', at);
        const std::string line = lines.substr(at, end == std::string::npos ? end : end - at);
        return std::atoi(line.substr(line.rfind(" : ") + 3).c_str());
    }
    return 0;
}

} // namespace

// The program killed the moment its log says it started the page exporter leaves no
// exporter behind.
TEST(Smoke, AProgramKilledAsItStartsItsPageExporterLeavesNoExporterRunning)
{
    test_support::temp_install inst;
    write_installation(inst);
    QProcess program;
    start_program(program, inst);
    ASSERT_TRUE(program.waitForStarted(process_bound_ms)) << program.errorString().toStdString();
    ASSERT_TRUE(wait_for_log(program, inst, "activity", "page exporter : started", 1))
        << program.readAll().toStdString();
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    const int exporter = started_exporter(inst);
    ASSERT_TRUE(program.waitForFinished(process_bound_ms));
    ASSERT_GT(exporter, 0);

    test_support::wait_for_state([&] { return !process_alive(exporter); });
    const std::string command = test_support::command_line(exporter);
    const bool left = process_alive(exporter);
    if (left && command.find(page_exporter_name) != std::string::npos)
        ::kill(exporter, SIGKILL);
    EXPECT_FALSE(left) << "the page exporter outlived its program";
}

// Two copies on one installation would capture every source twice: the second is refused with
// the folder and the first copy's process named, and ends without building anything. The
// first copy killed outright leaves no lock behind.
TEST(Smoke, ASecondCopyOnOneInstallationIsRefusedUntilTheFirstIsGone)
{
    test_support::temp_install inst;
    write_installation(inst);
    QProcess first;
    start_program(first, inst);
    ASSERT_TRUE(first.waitForStarted(process_bound_ms)) << first.errorString().toStdString();
    ASSERT_TRUE(wait_for_log(first, inst, "activity", "Velmora : Starting", 1))
        << first.readAll().toStdString();

    QProcess second;
    start_program(second, inst);
    ASSERT_TRUE(second.waitForStarted(process_bound_ms)) << second.errorString().toStdString();
    const std::string refusal = "Velmora : Starting : refused : The installation folder " +
                                inst.install_dir() +
                                " is in use by another copy of VelmoraFree (process " +
                                std::to_string(first.processId()) + ").";
    ASSERT_TRUE(wait_for_log(second, inst, "error", refusal, 1))
        << second.readAll().toStdString();
    // The message waits for its answer; the answer ends the copy, which never started up.
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    ASSERT_TRUE(second.waitForFinished(process_bound_ms));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit) << second.readAll().toStdString();
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(log_count(inst, "activity", "Velmora : Starting"), 1u);
    EXPECT_EQ(inst.read_file("velmora.lock"),
              "pid " + std::to_string(first.processId()) + "\n");
    ASSERT_EQ(first.state(), QProcess::Running);

    // Killed with no chance to clean up: the next copy starts as usual.
    ::kill(static_cast<pid_t>(first.processId()), SIGKILL);
    ASSERT_TRUE(first.waitForFinished(process_bound_ms));
    QProcess third;
    start_program(third, inst);
    ASSERT_TRUE(third.waitForStarted(process_bound_ms)) << third.errorString().toStdString();
    ASSERT_TRUE(wait_for_log(third, inst, "activity", "Velmora : Starting", 2))
        << third.readAll().toStdString();
    EXPECT_EQ(log_count(inst, "error", "refused"), 1u);
    EXPECT_EQ(inst.read_file("velmora.lock"),
              "pid " + std::to_string(third.processId()) + "\n");
    ::kill(static_cast<pid_t>(third.processId()), SIGTERM);
    ASSERT_TRUE(third.waitForFinished(process_bound_ms));
    EXPECT_EQ(third.exitCode(), 0) << third.readAll().toStdString();
    EXPECT_EQ(inst.read_file("velmora.lock"), "");
}

TEST(Smoke, StartsAndEndsCleanlyOnSigterm)
{
    test_support::temp_install inst;
    write_installation(inst);

    QProcess program;
    program.setProcessEnvironment(isolated_environment(inst));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VELMORA_EXE), {});
    ASSERT_TRUE(program.waitForStarted(process_bound_ms)) << program.errorString().toStdString();
    ASSERT_TRUE(wait_until_starting(program, inst)) << program.readAll().toStdString();

    // Still running after start-up: the window came up and the event loop is waiting.
    EXPECT_FALSE(program.waitForFinished(2000))
        << "ended early: " << program.readAll().toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(process_bound_ms));
    const std::string output = program.readAll().toStdString();
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << output;
    EXPECT_EQ(program.exitCode(), 0) << output;
    // The terminal is told how to end the program, by the command its main window has.
    EXPECT_NE(output.find("VelmoraFree is up on " + inst.install_dir()), std::string::npos)
        << output;
    EXPECT_NE(output.find("End it with Tutorials > Shutdown in its main window, or Ctrl+C here."),
              std::string::npos)
        << output;

    // The day's activity log tells that the main window was built and closed in order.
    const auto logs = platform::list_files(inst.path("log"), "activity_*.log");
    ASSERT_EQ(logs.size(), 1u);
    const std::string activity = inst.read_file("log/" + logs.front());
    const auto starting = activity.find("Velmora : Starting");
    const auto completed = activity.find("Velmora Shutdown : Completed OK");
    ASSERT_NE(starting, std::string::npos) << activity;
    ASSERT_NE(completed, std::string::npos) << activity;
    EXPECT_LT(starting, completed);
}

// Without a share list the program tells the user in a modal message box and waits for the
// answer; SIGTERM meanwhile answers the box and ends the program all the same.
TEST(Smoke, SigtermWhileAMessageBoxWaitsEndsTheProgram)
{
    test_support::temp_install inst;
    inst.write_file("velmora.setup", " <region> UK </region>\n");
    std::filesystem::create_directories(inst.root() + "/velmora");
    test_support::write_bytes(inst.root() + "/velmora/velmora_free.start",
                              " <install_dir> " + inst.install_dir() + "/ </install_dir>\n");

    QProcess program;
    program.setProcessEnvironment(isolated_environment(inst));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VELMORA_EXE), {});
    ASSERT_TRUE(program.waitForStarted(process_bound_ms)) << program.errorString().toStdString();
    ASSERT_TRUE(wait_until_starting(program, inst)) << program.readAll().toStdString();
    EXPECT_FALSE(program.waitForFinished(2000))
        << "ended early: " << program.readAll().toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(process_bound_ms)) << "still running with its message box";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAll().toStdString();
    // It could not start: whoever started it learns so from the exit code.
    EXPECT_EQ(program.exitCode(), 1) << program.readAll().toStdString();
}

// A start file that names a folder which is not there: the program names the start file and
// the folder (in its message box and, started from a terminal, there too), reads and writes
// nothing, and ends with a failure code once the box is answered.
TEST(Smoke, AStartFileNamingAMissingFolderIsNamedAndTheProgramFails)
{
    test_support::temp_install inst;
    const std::string missing = inst.root() + "/moved_away";
    const std::string start_file = inst.root() + "/velmora/velmora_free.start";
    std::filesystem::create_directories(inst.root() + "/velmora");
    test_support::write_bytes(start_file, " <install_dir> " + missing + " </install_dir>\n");

    QProcess program;
    start_program(program, inst);
    ASSERT_TRUE(program.waitForStarted(process_bound_ms)) << program.errorString().toStdString();
    const std::string expected = "VelmoraFree cannot start: The start file " + start_file +
                                 " names the installation folder " + missing +
                                 ", which does not exist.";
    std::string said;
    const auto end = std::chrono::steady_clock::now() + process_bound;
    while (said.find(expected) == std::string::npos && std::chrono::steady_clock::now() < end &&
           program.state() == QProcess::Running) {
        program.waitForReadyRead(100);
        said += program.readAll().toStdString();
    }
    ASSERT_NE(said.find(expected), std::string::npos) << said;
    EXPECT_EQ(said.find("share list"), std::string::npos) << said;
    // The message box waits for its answer; the answer ends the program.
    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(process_bound_ms)) << "still running with its message box";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(program.exitCode(), 1);
    EXPECT_FALSE(std::filesystem::exists(missing));
}

// The lock file removed while a copy runs does not let a second copy start beside it: the
// folder itself is what the running copy holds.
TEST(Smoke, ASecondCopyIsRefusedAfterTheLockFileIsRemoved)
{
    test_support::temp_install inst;
    write_installation(inst);
    QProcess first;
    start_program(first, inst);
    ASSERT_TRUE(first.waitForStarted(process_bound_ms)) << first.errorString().toStdString();
    ASSERT_TRUE(wait_for_log(first, inst, "activity", "Velmora : Starting", 1))
        << first.readAll().toStdString();
    ASSERT_TRUE(std::filesystem::remove(inst.path("velmora.lock")));

    QProcess second;
    start_program(second, inst);
    ASSERT_TRUE(second.waitForStarted(process_bound_ms)) << second.errorString().toStdString();
    const std::string refusal = "Velmora : Starting : refused : The installation folder " +
                                inst.install_dir() +
                                " is in use by another copy of VelmoraFree (process " +
                                std::to_string(first.processId()) + ").";
    ASSERT_TRUE(wait_for_log(second, inst, "error", refusal, 1))
        << second.readAll().toStdString();
    ::kill(static_cast<pid_t>(second.processId()), SIGTERM);
    ASSERT_TRUE(second.waitForFinished(process_bound_ms));
    EXPECT_EQ(second.exitCode(), 1);
    EXPECT_EQ(log_count(inst, "activity", "Velmora : Starting"), 1u);
    ASSERT_EQ(first.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(first.processId()), SIGTERM);
    ASSERT_TRUE(first.waitForFinished(process_bound_ms));
    EXPECT_EQ(first.exitCode(), 0) << first.readAll().toStdString();
}

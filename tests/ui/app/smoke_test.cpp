// Starts the real program on a temporary installation folder under the offscreen platform,
// and checks that it comes up, stays up, and ends cleanly on SIGTERM.
#include <QProcess>
#include <QProcessEnvironment>
#include <chrono>
#include <csignal>
#include <gtest/gtest.h>
#include <thread>

#include "platform/folders.h"
#include "support/temp_install.h"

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
// seconds to get there. False when the program ended first or the budget ran out.
bool wait_until_starting(QProcess& program, const test_support::temp_install& inst)
{
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (std::chrono::steady_clock::now() < end) {
        if (program.waitForFinished(100))
            return false;
        for (const auto& log : platform::list_files(inst.path("log"), "activity_*.log"))
            if (inst.read_file("log/" + log).find("Velmora : Starting") != std::string::npos)
                return true;
    }
    return false;
}

} // namespace

TEST(Smoke, StartsAndEndsCleanlyOnSigterm)
{
    test_support::temp_install inst;
    inst.write_file("velmora.setup", " <region> UK </region>\n");
    inst.write_file("stockslist.csv", "Symbol,Market,Subgroup,Region,Name,Key,Quote,Download\n"
                                      "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n");
    // The program looks for its start file in $XDG_CONFIG_HOME/velmora.
    std::filesystem::create_directories(inst.root() + "/velmora");
    test_support::write_bytes(inst.root() + "/velmora/velmora_free.start",
                              " <install_dir> " + inst.install_dir() + "/ </install_dir>\n");

    QProcess program;
    program.setProcessEnvironment(isolated_environment(inst));
    program.setProcessChannelMode(QProcess::MergedChannels);
    program.start(QStringLiteral(VELMORA_EXE), {});
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    ASSERT_TRUE(wait_until_starting(program, inst)) << program.readAll().toStdString();

    // Still running after start-up: the window came up and the event loop is waiting.
    EXPECT_FALSE(program.waitForFinished(2000))
        << "ended early: " << program.readAll().toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000));
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAll().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();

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
    ASSERT_TRUE(program.waitForStarted(10000)) << program.errorString().toStdString();
    ASSERT_TRUE(wait_until_starting(program, inst)) << program.readAll().toStdString();
    EXPECT_FALSE(program.waitForFinished(2000))
        << "ended early: " << program.readAll().toStdString();
    ASSERT_EQ(program.state(), QProcess::Running);

    ::kill(static_cast<pid_t>(program.processId()), SIGTERM);
    ASSERT_TRUE(program.waitForFinished(10000)) << "still running with its message box";
    EXPECT_EQ(program.exitStatus(), QProcess::NormalExit) << program.readAll().toStdString();
    EXPECT_EQ(program.exitCode(), 0) << program.readAll().toStdString();
}

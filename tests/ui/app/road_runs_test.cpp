// The road's runs of a program in a process of their own leave nothing behind: what a run
// started that is still there when it ends (a child that never reached its exec, a helper it
// did not wait for) ends with it, and so does a run that hangs past its budget.
#include <QString>
#include <QStringList>
#include <QTemporaryDir>
#include <chrono>
#include <string>

#include <gtest/gtest.h>

#include "road_support.h"
#include "support/process_wait.h"
#include "text/file_text.h"

namespace {

using namespace std::chrono_literals;

TEST(RoadRuns, WhatARunLeavesInItsProcessGroupEndsWithIt)
{
    const struct {
        const char* what;
        const char* script;  // writes the id of the child it leaves to $1
        std::chrono::milliseconds budget;
        bool finishes;
    } cases[] = {
        {"a run that ends and leaves a child", "sleep 600 & echo $! >\"$1\"; exit 0", 60s, true},
        {"a run that hangs", "sleep 600 & echo $! >\"$1\"; sleep 600", 1s, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QTemporaryDir dir;
        ASSERT_TRUE(dir.isValid());
        const std::string id_file = dir.filePath(QStringLiteral("child")).toStdString();
        const road::other_run run = road::run_again(
            QStringLiteral("bash"),
            {QStringLiteral("-c"), QString::fromLatin1(c.script), QStringLiteral("run"),
             QString::fromStdString(id_file)},
            "VELMORA_ROAD_RUNS", "1", c.budget, c.what);
        ASSERT_TRUE(run.started);
        EXPECT_EQ(run.finished, c.finishes);
        ASSERT_TRUE(test_support::wait_for_state([&] {
            return read_file_to_string(id_file).find('\n') != std::string::npos;
        }));
        const int child = std::stoi(read_file_to_string(id_file));
        EXPECT_TRUE(test_support::wait_for_state([&] { return !test_support::process_alive(child); }))
            << "the child " << child << " outlived the run";
    }
}

} // namespace

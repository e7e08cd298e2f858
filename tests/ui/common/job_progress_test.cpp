// The progress line every window shows for a job, driven through its Cancel button.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <chrono>
#include <functional>
#include <stdexcept>
#include <thread>

#include "platform/thread.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "ui/common/job_progress.h"

namespace {

using namespace std::chrono_literals;
using test_support::run_events_until;

// Runs whatever function it is given as the job's body, so each test can write its job in place.
// The using lines make the job's own calls public, because the lambda is not a member and could
// not reach them otherwise.
class scripted_job : public job {
public:
    explicit scripted_job(std::function<void(scripted_job&)> body)
        : job("Scripted"), body_(std::move(body))
    {
    }
    using job::set_progress;
    using job::set_status;
    using job::sleep_for;

protected:
    void run() override { body_(*this); }

private:
    std::function<void(scripted_job&)> body_;
};

class JobProgress : public ::testing::Test {
protected:
    QString line() const { return view->StatusLine->text(); }

    // Declared before the view, which is built with a reference to it. Members are destroyed in
    // reverse order, so the view goes first.
    job_owner jobs{10ms};
    std::unique_ptr<job_progress> view = std::make_unique<job_progress>(nullptr, jobs);
};

TEST_F(JobProgress, ShowsTheRunningJobAndCancelsItThroughItsButton)
{
    EXPECT_FALSE(view->CancelButton->isEnabled());  // bound to nothing yet
    EXPECT_EQ(line(), "");
    const int id = jobs.start(std::make_unique<scripted_job>([](scripted_job& self) {
        self.set_status("Reading prices");
        self.set_progress(40.4);
        // The body has no other way out: it runs until sleep_for returns false, which the cancel
        // below must bring about.
        while (self.sleep_for(5ms)) {
        }
    }));
    view->bind(id);
    view->show();
    ASSERT_TRUE(run_events_until([&] { return line() == "Reading prices"; }));
    // The bar holds whole numbers, so 40.4 shows as 40.
    EXPECT_EQ(view->ProgressBar->value(), 40);
    EXPECT_TRUE(view->CancelButton->isEnabled());

    jobs.pause(id);
    ASSERT_TRUE(run_events_until([&] { return line() == "Reading prices (paused)"; }));
    jobs.resume(id);

    view->CancelButton->click();
    // No events are run between the click and this check, so the button has to go off while the
    // click is handled, not later when the job has ended.
    EXPECT_FALSE(view->CancelButton->isEnabled());
    ASSERT_TRUE(run_events_until([&] { return line() == "Cancelled"; }));
    // A cancelled job leaves the bar where it stood, unlike the finished and failed endings in the
    // next test, which move it to 100 and 0.
    EXPECT_EQ(view->ProgressBar->value(), 40);
    EXPECT_FALSE(view->CancelButton->isEnabled());
    job_info info;
    ASSERT_TRUE(jobs.info(id, info));
    EXPECT_EQ(info.state, job_state::cancelled);

    // Removed from the owner: what was shown stays.
    jobs.remove(id);
    view->refresh();
    EXPECT_EQ(line(), "Cancelled");
}

TEST_F(JobProgress, ShowsHowAJobEnded)
{
    struct ending {
        const char* name;
        std::function<void(scripted_job&)> body;
        int bar;
        const char* line;
    };
    const ending endings[] = {
        {"finished", [](scripted_job& self) { self.set_progress(60); }, 100, "Finished"},
        {"failed",
         [](scripted_job& self) {
             self.set_progress(30);
             throw std::runtime_error("disk full");
         },
         0, "Failed : disk full"},
    };
    // One view is bound to each job in turn, so the second round also shows that a new job
    // replaces the ending left by the one before.
    for (const auto& e : endings) {
        SCOPED_TRACE(e.name);
        const int id = jobs.start(std::make_unique<scripted_job>(e.body));
        view->bind(id);
        ASSERT_TRUE(run_events_until([&] { return line() == e.line; }));
        EXPECT_EQ(view->ProgressBar->value(), e.bar);
        EXPECT_FALSE(view->CancelButton->isEnabled());
    }
}

// A job that ends on a long line (a failed download names its whole address) does not make
// the window that shows it any wider.
TEST_F(JobProgress, ALongLineNeverWidensTheWindow)
{
    view->show();
    QApplication::processEvents();
    // Measured once the window is shown and its events have run, so that a late layout change is
    // not taken for the long text's doing.
    const int least = view->minimumSizeHint().width();
    view->show_ended(QStringLiteral("Download failed: ") + QString(400, QLatin1Char('x')));
    QApplication::processEvents();
    EXPECT_EQ(view->minimumSizeHint().width(), least);
    // The label still holds all 400 letters, so the width was not kept by shortening the stored
    // text.
    EXPECT_TRUE(line().endsWith(QString(400, QLatin1Char('x'))));
}

} // namespace

#pragma once
// The loading of every user's portfolio at start: each "*.pfl" file of the portfolio folder
// is read into a new portfolio on a worker of the job owner, and handed over, whole, to its
// keeper (the main window's portfolio map), while the main window goes on starting.
//
// A file that cannot be read or is no portfolio file is passed over with a line in the error
// log, told to the keeper in words for the user, and stays as it was; the next file is read.
// A file read with losses is told to the keeper too (portfolio::damage_notice) once its
// portfolio is taken, so that every start names it. A stop request ends the walk after the file
// in hand, which is then dropped unread by anyone (a portfolio writes only on a change, so
// dropping it never touches its file). The job ends "finished" only when it walked the whole
// folder; its keeper reports the end of loading from the finished notice.
#include <atomic>
#include <functional>
#include <memory>
#include <string>

#include "portfolio/portfolio.h"
#include "runtime/job.h"

class load_portfolio_job : public job {
public:
    // On the worker, once a portfolio is read; takes the portfolio (leaving the pointer null)
    // or leaves it, and then the job drops it (a user name the keeper already has).
    using hand_over = std::function<void(std::unique_ptr<portfolio>& loaded)>;
    // On the worker, for each file passed over (which file, and why nothing of it was taken)
    // and each portfolio taken from a damaged file (its damage notice).
    using notice = std::function<void(const std::string& text)>;

    load_portfolio_job(std::string folder, portfolio_context context, hand_over keeper,
                       notice passed_over = {});

    int loaded_count() const { return loaded_; }
    int failed_count() const { return failed_; }

protected:
    void run() override;

private:
    const std::string folder_;
    const portfolio_context context_;
    hand_over keeper_;
    notice passed_over_;
    std::atomic<int> loaded_{0};
    std::atomic<int> failed_{0};
};

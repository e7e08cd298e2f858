#pragma once
// The work of one stochastic analyser, run as a job of the job owner on a worker of its own:
// the set-up from a copy of the chart's selection (the archive is read here, never on the
// window thread), the Monte-Carlo runs, and the two pictures in the portfolio/ folder (or,
// where that folder takes no file, in the folder of unfiled results, the analyser then told
// so: task::get_unfiled_reason).
//
// Each worker draws from a generator of its own, seeded once from the process's shared
// source when the job is made, so a run is reproducible from that source's seed and no worker
// reseeds another's generator. The pause gate is passed before every run and every painted
// row of the picture; a stop request ends the work there, without pictures.
#include <cstdint>
#include <memory>
#include <string>

#include "equity/data_selection.h"
#include "runtime/job.h"

class stochastic_analyzer;
class histo2D;

namespace platform {
class bitmap;
}

class StochasticAnalyzerThread : public job {
public:
    // `analysis` outlives the job: it joins its worker before it goes.
    StochasticAnalyzerThread(stochastic_analyzer& analysis, data_selection selection,
                             std::string install_dir, std::uint64_t seed);

protected:
    void run() override;

private:
    // The calendar-time picture, row by row through the pause gate; null when stopped.
    std::unique_ptr<platform::bitmap> paint_calendar_picture(const histo2D& output);
    // Writes the pictures (the trading-time one when there is one) at their paths; "" when
    // both were written, otherwise why not, with neither left behind.
    static std::string save_pictures(const platform::bitmap& calendar,
                                     const platform::bitmap* trading,
                                     const std::string& calendar_path,
                                     const std::string& trading_path);
    void fail(const std::string& why);

    stochastic_analyzer& analysis_;
    data_selection selection_;
    const std::string install_dir_;
    const std::uint64_t seed_;
};

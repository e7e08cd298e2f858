#pragma once
// A job whose result is a histogram of price against time that a portfolio keeps, writes into
// its file and paints on the stock chart.
#include <iosfwd>
#include <memory>
#include <string>

#include "analysis/task.h"
#include "platform/colour.h"

class colour_map;
class histo2D;
class rectangle;

namespace platform {
class bitmap;
class canvas;
}

class analyzer : public task {
public:
    // Writes one tagged-text record; nothing at all unless the job ended "DONE_OK".
    virtual void write_tagged_text(std::ostream& out) const = 0;
    // The result, lent; null before the job's set-up has made it.
    virtual const histo2D* get_output() const = 0;
    virtual std::string get_target_key() const = 0;

    // The painters paint only a job that ended "DONE_OK".
    virtual void draw_market_time_bands(platform::canvas& canvas, const rectangle& data,
                                        const rectangle& screen, int unused,
                                        platform::TColor label_colour) const = 0;
    virtual void draw_calendar_time_bands(platform::canvas& canvas, const rectangle& data,
                                          const rectangle& screen,
                                          platform::TColor label_colour) const = 0;
    virtual void draw_density(platform::canvas& canvas, const rectangle& data,
                              const rectangle& screen, colour_map& map) const = 0;
    // One pixel per cell of the result; null without a finished result.
    virtual std::unique_ptr<platform::bitmap> new_density_bitmap(colour_map& map) const = 0;
    virtual void draw_market_time_bands_with_median(platform::canvas& canvas,
                                                    const rectangle& data,
                                                    const rectangle& screen,
                                                    platform::TColor label_colour) const = 0;
    virtual void draw_market_time_density(platform::canvas& canvas, const rectangle& data,
                                          const rectangle& screen, colour_map& map) const = 0;
    virtual void draw_nothing() const = 0;
};

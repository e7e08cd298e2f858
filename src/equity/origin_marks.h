#pragma once
// Which of a share's prices the demo simulated, as the archive keeps it: each day's simulated
// ticks are named in a file beside its day file (archive/simulated_ticks_file.h), so every run
// knows the demo's prices of an earlier one. A tick of a day file that its day's marks do not
// name came from a market (a day file written before the marks were kept holds only such
// ticks).
#include <string>
#include <vector>

#include "geometry/geometry.h"

class origin_marks {
public:
    // `folder` is the share's archive folder ("" for none) and `symbol` names its files; the
    // caller holds the share's lock, not the folder's.

    // Names a simulated tick, as its day file holds it, in its day's marks unless they name it
    // already. False when the marks could not be written.
    bool mark_simulated(const std::string& folder, const std::string& symbol, vector2D tick);
    // The point is one of the day's simulated ticks.
    bool is_simulated(const std::string& folder, const std::string& symbol, vector2D point);
    // The day's marks name a tick.
    bool any_simulated(const std::string& folder, const std::string& symbol, double day);
    // The day's day file holds a tick the marks do not name, or note_real said so.
    bool any_real(const std::string& folder, const std::string& symbol, double day);
    // A market's tick recorded for the day.
    void note_real(double day);

private:
    struct day_marks {
        double day = 0.0;
        std::vector<vector2D> simulated;  // in simulated_tick_order
        bool real_known = false;          // `real` has been read from the day file
        bool real = false;
    };
    day_marks& marks_of(const std::string& folder, const std::string& symbol, double day);

    std::vector<day_marks> days_;
};

#pragma once
// Which of a share's prices the demo simulated, as the archive keeps it: each day's simulated
// ticks are named in a file beside its day file (archive/simulated_ticks_file.h), so every run
// knows the demo's prices of an earlier one. A tick of a day file that its day's marks do not
// name came from a market (a day file written before the marks were kept holds only such
// ticks).
//
// A mark noted is known at once to this run and due for the file until write_due has written
// it: the day file's row of a simulated tick is written only after its mark (equity's save),
// so a row never stands in a day file without its mark, whatever fails or ends in between.
#include <cstddef>
#include <string>
#include <vector>

#include "geometry/geometry.h"

class origin_marks {
public:
    // `folder` is the share's archive folder ("" for none) and `symbol` names its files; the
    // caller holds the share's lock, not the folder's, unless said otherwise.

    // Names a simulated tick, as its day file holds it, in its day's marks; due for the
    // file unless the marks name it already. False when they did.
    bool note_simulated(const std::string& folder, const std::string& symbol, vector2D tick);
    // Writes the day's marks that are due. True when none of the day is due any more. The
    // caller holds the folder's lock (archive/archive_folder.h) and has made the folder.
    bool write_due(const std::string& folder, const std::string& symbol, double day);
    // The days with marks due, in ascending order, and how many marks are due.
    std::vector<double> due_days() const;
    std::size_t due_count() const;
    // The marks due, of every day, in simulated_tick_order.
    std::vector<vector2D> due_marks() const;
    // The point is one of the day's simulated ticks (written or due).
    bool is_simulated(const std::string& folder, const std::string& symbol, vector2D point);
    // The day's simulated ticks (written or due), in simulated_tick_order; valid until the
    // next call.
    const std::vector<vector2D>& simulated_of(const std::string& folder,
                                              const std::string& symbol, double day);
    // The day's marks name a tick.
    bool any_simulated(const std::string& folder, const std::string& symbol, double day);
    // The day's day file holds a tick the marks do not name, or note_real said so.
    bool any_real(const std::string& folder, const std::string& symbol, double day);
    // A market's tick recorded for the day.
    void note_real(const std::string& folder, const std::string& symbol, double day);

private:
    struct day_marks {
        double day = 0.0;
        std::vector<vector2D> simulated;  // in simulated_tick_order
        std::vector<vector2D> due;        // named in `simulated`, not yet in the file
        bool real_known = false;          // `real` has been read from the day file
        bool real = false;
    };
    day_marks& marks_of(const std::string& folder, const std::string& symbol, double day);

    std::vector<day_marks> days_;
};

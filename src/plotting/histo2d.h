#pragma once
// The probability fan of a price over time: [left, right] cut into num_slices equal time
// slices, each a histo1D of values over [bottom, top] in num_y_bins equal bins. Cell (s, b) is
// bin b of slice s. Slices are kept by index; an index with no entry (a record that lacked
// it) behaves as an empty slice in every lookup, and no lookup adds one.
//
// Numeric operations report no errors: an index that cannot be found is -1, a value that
// cannot be computed is 0. No lock: the owner fills it on one thread and reads it elsewhere
// only once filling has ended.
#include <cstdint>
#include <functional>
#include <iosfwd>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "plotting/curve2d.h"
#include "geometry/geometry.h"
#include "plotting/histo1d.h"
#include "plotting/histo2d_store.h"
#include "market/region.h"
#include "platform/colour.h"

class colour_map;

namespace platform {
class bitmap;
class canvas;
}

// One slice laid out in open-market time: its open part runs from `start` to `end`, or, when
// it runs over a close, from `start` to `close` and from `open` to `end`.
struct market_time_slice {
    double start = 0;
    double end = 0;
    bool over_close = false;
    double close = 0;
    double open = 0;
};

// A block of pixels to fill: left, top, right, bottom with the right column and bottom row
// outside, as platform::canvas::fill_rect takes them.
struct pixel_block {
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    friend bool operator==(const pixel_block&, const pixel_block&) = default;
};
using block_painter = std::function<void(const pixel_block& block, platform::TColor colour)>;

class histo2D {
public:
    // left = right = 0, one slice of one bin at index 0, bottom = top = 0.
    histo2D();
    // Slices 0 .. slices - 1 over the area's time range, each histo1D(bottom, top, bins).
    histo2D(const rectangle& area, std::int64_t slices, std::int64_t bins);

    // ---- geometry and lookups ----
    double slice_width() const;
    double bin_height() const;
    double cell_weight(std::int64_t slice, std::int64_t bin) const;
    // The cell's share of its slice's total weight.
    double cell_fraction(std::int64_t slice, std::int64_t bin) const;
    // (slice, bin) of a point (x time, y value); (-1, -1) outside the area.
    std::pair<std::int64_t, std::int64_t> cell_of(const vector2D& p) const;
    // The slice that holds time x; null outside left .. right or when the slice is missing.
    const histo1D* slice_at(double x) const;
    // The slice of an index; null when missing.
    const histo1D* slice(std::int64_t index) const;
    std::int64_t lowest_occupied_bin() const;
    std::int64_t highest_occupied_bin() const;
    // left .. right across, the occupied value range (within bottom .. top) up.
    std::unique_ptr<rectangle> new_occupied_rectangle() const;
    // One point per slice at its centre: the slice's p-th percentile (p clamped to 0..100).
    // Null when a slice is missing.
    std::unique_ptr<curve2D> new_percentile_curve(double p) const;
    // The centre of slice n counted in open-market time, default (UK) hours or a region's.
    double slice_time(std::int64_t n) const;
    double market_slice_time(std::int64_t n, market_region region) const;

    // ---- changes ----
    // Nothing for a missing slice.
    void set_weight(std::int64_t slice, std::int64_t bin, double weight);
    // Every point inside left .. right counts 1 in its cell; values below bottom or above top
    // count in the first or last bin of their slice.
    void add_points(const std::vector<vector2D>& points);
    // Geometry only: stored weights keep their bin indexes.
    void set_bottom(double v);
    void set_top(double v);
    void set_num_y_bins(std::int32_t n);

    // ---- the <histo2D> record ----
    // Doubles at the stream's precision but never fewer than 12 significant digits, so that
    // date-times keep their minutes; numbers without the process locale. The stream's
    // precision and locale are given back.
    void write(std::ostream& out) const;
    // Reads the content of the element that holds the record: the matrix form, or the older
    // form of <slice> with <index>/<value> pairs. Never fails; see the notes in the source.
    // Every slice takes the bin count of the highest-indexed one, the fan's, and bins outside
    // 0 .. num_y_bins - 1 are left out; returns how many were, so that the owner of the record
    // can say so.
    std::int64_t read(std::string_view text);
    // What the last read could not take whole, for the owner of the record to refuse it: the
    // first of its six one-value lines whose value is no number, or the first row of the
    // matrix that is not a whole row (a word that is no number, a bin without its weight,
    // fewer than four numbers, a line too long). "" when every number was read.
    const std::string& unread() const { return unread_; }
    // The rows of the matrix the last read met (its lines that hold more than blanks); -1
    // when it read no matrix.
    std::int64_t matrix_rows() const { return matrix_rows_; }
    // The density painters walk every cell of the grid, num_slices x num_y_bins, filling a
    // block each: past this many they keep the window thread for more than a second.
    static constexpr std::int64_t most_painted_cells = 1'000'000;
    // Whether the grid has no more cells than the painters can walk in that time; a grid of no
    // slices or no bins paints nothing and has none.
    bool grid_paintable() const;

    // ---- drawing ----
    // Cell colours: the map's colour of cell_fraction ^ 0.2 over the value range 0..1.
    void draw_density(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                      colour_map& map) const;
    // One pixel per slice across and per bin from the highest occupied bin (top row) down to
    // the lowest occupied bin: highest - lowest + 1 rows. The map's range is given back.
    std::unique_ptr<platform::bitmap> new_density_bitmap(colour_map& map) const;
    // Colours the picture as new_density_bitmap does, pixel (c, r) after the cell of slice c
    // and of the bin r below the highest occupied one, in the map's colour of cell_fraction ^
    // 0.2 over the map's range as it stands (the painters set 0..1). A pixel that cannot be
    // coloured keeps what it had. When go_on is given it is asked before each row, and a no
    // stops the painting with the rows done so far: false.
    bool paint_density_rows(platform::bitmap& picture, const colour_map& map,
                            const std::function<bool()>& go_on = {}) const;
    // For each p with 0 < p < 100: the percentile curves at 50 +- p/2 in the band map's colour
    // of 1 - p/100, each labelled with p (above 0.01) in the text colour.
    void draw_percentile_bands(platform::canvas& canvas, const rectangle& data,
                               const rectangle& screen, const std::vector<double>& percentages,
                               platform::TColor text_colour) const;

    // Open-market layout of a region (an unknown region in the UK's hours).
    std::vector<market_time_slice> market_time_layout(market_region region) const;
    // One point per slice at its end in open-market time; null when a slice is missing.
    std::unique_ptr<curve2D> new_market_time_percentile_curve(double p,
                                                              market_region region) const;
    // Cells in open-market layout, the closed period unpainted; the map's value range is left
    // at 0..1.
    void draw_market_time_density(platform::canvas& canvas, const rectangle& data,
                                  const rectangle& screen, colour_map& map,
                                  market_region region) const;
    // The same painting as a list of filled blocks, for callers that paint elsewhere.
    void paint_market_time_density(const block_painter& fill, const rectangle& data,
                                   const rectangle& screen, colour_map& map,
                                   market_region region) const;
    // Rows as new_density_bitmap, across linear in calendar time from one slice width before
    // the first slice's centre to one after the last's, painted with the band map; a slice
    // over a close covers the closed period too.
    std::unique_ptr<platform::bitmap> new_market_time_density_bitmap(
        market_region region) const;
    void draw_market_time_percentile_bands(platform::canvas& canvas, const rectangle& data,
                                           const rectangle& screen,
                                           const std::vector<double>& percentages,
                                           platform::TColor text_colour,
                                           market_region region) const;

    // The colour scale of the bands: black, blue, green, cyan, red, light grey over 0..1.
    static colour_map band_map();

private:
    // The block of a read fan's bins; before the slices, so that it outlives them.
    histo2d_store store_;

public:
    // A fan that has been read keeps its slices' bins in its own block: a slice taken out of
    // it by copy or move takes its bins along into storage of its own.
    std::map<std::int64_t, histo1D> slices;
    double left = 0;
    double right = 0;
    std::int64_t num_slices = 1;
    double bottom = 0;
    double top = 0;
    std::int64_t num_y_bins = 1;

private:
    // The slice index of a time inside left .. right; -1 when it cannot be computed.
    std::int64_t slice_index_of(double x) const;
    // The bins the density painters paint for a slice.
    std::pair<std::int64_t, std::int64_t> painted_bins(const histo1D* s) const;
    void draw_bands(platform::canvas& canvas, const rectangle& data, const rectangle& screen,
                    const std::vector<double>& percentages, platform::TColor text_colour,
                    const std::function<std::unique_ptr<curve2D>(double)>& curve_of) const;
    void read_slice_form(std::string_view content);
    void read_matrix(std::string_view content);
    std::int64_t drop_bins_outside_grid();

    std::string unread_;
    std::int64_t matrix_rows_ = -1;
};

inline std::ostream& operator<<(std::ostream& out, const histo2D& h)
{
    h.write(out);
    return out;
}

#pragma once
// One series of a share, held so that readers share it: a reader takes a view (the points as
// they stand, kept alive by the view) under the share's lock in a moment, and reads it without
// the lock for as long as it likes. The share changes its series only so that no view ever
// sees a change: a point recorded after the last one is written past the end of every view
// (in place while the block has room, else into a new block with room to spare); any other
// change is made on a block no view holds (a copy, when one does); a series rebuilt aside is
// put in place whole. The share holds its lock around every call.
//
// A block counts the views that read it. A view may be let go on any thread, without the
// share's lock (a chart done with a paint, an export done with its file): letting it go
// releases what it read, and the share acquires the count before it writes a block in place,
// so every reading of a view let go is over before the write.
//
// A reader holds a view only while it reads (a paint, a measurement, an export): a view kept
// between readings is parked, which counts no longer, so a tick put among the points is put in
// place in the block itself rather than in a copy of it. A parked view is read again only when
// the block's points stayed where they were (resume()); the block counts the changes that moved
// them.
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <span>

#include "equity/time_series.h"

// A block of points and the views that read it.
struct series_block {
    time_series points;
    // Taken only under the share's lock (or copied from a view that holds the block, or by a
    // parked view resuming); let go anywhere.
    mutable std::atomic<std::size_t> readers{0};
    // Moves on before every change of the block in place other than a point added past the end
    // within its room: a parked view that finds the count it was taken at finds its points.
    std::atomic<std::uint64_t> moves{0};
};

// What a reader holds of a series: the points as they were when it was taken.
class series_view {
public:
    series_view() = default;
    series_view(const series_view& other);
    series_view(series_view&& other) noexcept;
    series_view& operator=(series_view other) noexcept;
    ~series_view();

    // The points read; not while parked.
    std::span<const vector2D> points() const { return points_; }
    bool empty() const { return points_.empty(); }
    std::size_t size() const { return points_.size(); }
    // The same block and length: nothing changed for this reader.
    bool same_as(const series_view& other) const
    {
        return held_ == other.held_ && points_.data() == other.points_.data() &&
               points_.size() == other.points_.size();
    }

    // Counts no longer as a reader of the block, which the share may then change in place;
    // the view keeps what it needs to resume. Any thread, without the share's lock.
    void park() noexcept;
    // Counts as a reader again when the block's points were not moved since the view was taken,
    // and answers whether it does: a view that cannot resume stays parked, to be taken afresh
    // under the share's lock. Any thread, without the share's lock.
    bool resume() noexcept;
    bool parked() const { return held_ && !reading_; }

private:
    friend class shared_series;
    void let_go() noexcept;

    // Kept alive for the reader; never read through, since the share may append past the end.
    std::shared_ptr<const series_block> held_;
    std::span<const vector2D> points_;
    // Whether the view counts among the block's readers.
    bool reading_ = false;
    // The block's moves when the view was taken.
    std::uint64_t moves_ = 0;
};

// A share's six series as a reader holds them (equity::views), and the share's series version
// they were taken at.
struct series_views {
    series_view price;
    series_view open;
    series_view high;
    series_view low;
    series_view close;
    series_view volume;
    std::uint64_t version = 0;

    // Every view parked, or resumed: all six or none (equity::views).
    void park() noexcept;
    bool resume() noexcept;
};

class shared_series {
public:
    shared_series() : block_(std::make_shared<series_block>()) {}
    // Blocks are never shared between two series: an append to one would change the other's
    // reading.
    shared_series(const shared_series&) = delete;
    shared_series& operator=(const shared_series&) = delete;

    const time_series& points() const { return block_->points; }
    series_view view() const;

    // The series open to any change: when a view holds the block (reading or parked), a copy
    // of it, which takes the block's place; an edit may hold the share for a while, and charts
    // draw what they parked meanwhile.
    time_series& change();
    // `point` put among the points, after those of its time (a late tick): in the block itself
    // when no view reads it (the points after it moved up by one, parked views then read
    // afresh), else in a copy.
    void insert(const vector2D& point);
    // A point at or after the last one, added after it: in place when the block has room, so
    // the views keep theirs unchanged; else into a new block with room for more.
    void append(const vector2D& point);
    // The points replaced by `points`, without a copy; the old block stays with its views.
    void assign(time_series&& points);
    // Room for the points recorded after a series put in place, made before it is shared (a
    // block without room is copied at the first tick, with the share's lock held).
    void make_room();
    // The capacity a block of `size` points is given: a sixteenth more, and at least a day's
    // ticks of a busy share.
    static std::size_t room_for(std::size_t size);
    void swap(shared_series& other) noexcept { block_.swap(other.block_); }
    // Whether a view reads the block; when not, every reading of a view let go or parked is over
    // (acquired), and the block may be written in place.
    bool shared() const { return block_->readers.load(std::memory_order_acquire) > 0; }

private:
    // Whether the block may be changed in place, its points moved: no view reads it, and a
    // parked view that resumes from now on finds them moved.
    bool movable();

    static std::shared_ptr<series_block> copy_with_room(const time_series& points);

    std::shared_ptr<series_block> block_;
};

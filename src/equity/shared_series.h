#pragma once
// One series of a share, held so that readers share it: a reader takes a view (the points as
// they stand, kept alive by the view) under the share's lock in a moment, and reads it without
// the lock for as long as it likes. The share changes its series only so that no view ever
// sees a change: a point recorded after the last one is written past the end of every view
// (in place while the block has room); any other change is made on a block no view reads; a
// series rebuilt aside is put in place whole. The share holds its lock around every call.
//
// A block counts the views that read it. A view may be let go on any thread, without the
// share's lock (a chart done with a paint, an export done with its copy): letting it go
// releases what it read, and the share acquires the count before it writes a block in place,
// so every reading of a view let go is over before the write.
//
// A reader holds a view only while it reads (a paint, a measurement, an export's copy): a view
// kept between readings is parked, which counts no longer, so a tick put among the points is
// put in place in the block itself. A parked view is read again only when the block's points
// stayed where they were (resume()); the block counts the changes that moved them.
//
// A point recorded while a view reads that cannot go past the end of every view (a late tick,
// a tick before today's end-of-day row, one that finds the block full) is neither written
// among the points the view reads nor the cause of a copy of the block under the share's lock:
// it waits aside, in a short list of its own, until no view reads, and the next write or
// reading of the share then puts it in place (the share's holder, equity::lock, and every
// writer here). Every later reader sees it, once: a view taken meanwhile holds the points
// aside with the block and reads them merged in (a copy of its own, made at its first reading
// on the reader's thread, without the share's lock); the share's figures and its tick
// recording count them where they lie (held()), in a moment; a reading of the whole series
// under the lock (points(), an edit) finds them in place, or, while the view still reads,
// merged into a copy of the block that takes its place (once: later ticks go in place there).
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <memory>
#include <span>
#include <vector>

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

// What a reader holds of a series: the points as they were when it was taken. One thread uses
// a view at a time.
class series_view {
public:
    series_view() = default;
    series_view(const series_view& other);
    series_view(series_view&& other) noexcept;
    series_view& operator=(series_view other) noexcept;
    ~series_view();

    // The points read; not while parked. A view taken while points waited aside reads them
    // merged into a copy of its own, made here at the first reading (the block is then let go).
    std::span<const vector2D> points() const
    {
        if (aside_)
            merge_aside();
        return points_;
    }
    bool empty() const { return size() == 0; }
    std::size_t size() const { return points_.size() + (aside_ ? aside_->size() : 0); }
    // The same block and length: nothing changed for this reader.
    bool same_as(const series_view& other) const
    {
        return held_ == other.held_ && points_.data() == other.points_.data() &&
               points_.size() == other.points_.size() && aside_ == other.aside_;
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
    void let_go() const noexcept;
    // The block's points and those aside copied into a series of the view's own, read from
    // then on; the block let go.
    void merge_aside() const;

    // Kept alive for the reader; never read through, since the share may append past the end.
    // Changed by a reading only (merge_aside), on the view's thread.
    mutable std::shared_ptr<const series_block> held_;
    mutable std::span<const vector2D> points_;
    // Whether the view counts among the block's readers.
    mutable bool reading_ = false;
    // The block's moves when the view was taken.
    std::uint64_t moves_ = 0;
    // The points that waited aside when the view was taken, in time order; null without.
    mutable std::shared_ptr<const std::vector<vector2D>> aside_;
    // The view's own points once merged.
    mutable std::shared_ptr<const time_series> merged_;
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

// A series as the share holds it while points wait aside (shared_series::held): the points in
// place before the day of the first point aside, then the points from that day on with those
// aside among them (a copy of those days only). With nothing aside, the points in place.
struct held_points {
    std::span<const vector2D> earlier;
    time_series recent;
    // The day `recent` starts at; every point of an earlier day is in `earlier`.
    double recent_from = std::numeric_limits<double>::infinity();

    std::size_t size() const { return earlier.size() + recent.size(); }
    bool empty() const { return size() == 0; }
    const vector2D& operator[](std::size_t i) const
    {
        return i < earlier.size() ? earlier[i] : recent[i - earlier.size()];
    }
    // The part that holds every point of the day of `time`, in order.
    std::span<const vector2D> part_of(double time) const
    {
        return time >= recent_from ? std::span<const vector2D>(recent) : earlier;
    }
    // The index of the latest price (equity/latest_price.h); size() when none.
    std::size_t latest_price_index(double now) const;
};

class shared_series {
public:
    shared_series() : block_(std::make_shared<series_block>()) {}
    // Blocks are never shared between two series: an append to one would change the other's
    // reading.
    shared_series(const shared_series&) = delete;
    shared_series& operator=(const shared_series&) = delete;

    // Every point held, in one series: the points aside put in place when no view reads (as
    // the share's holder finds them, equity::lock), else merged into a copy of the block that
    // takes its place (the old block stays with its views). A figure read often under the lock
    // (the last price, a tick's place) reads held() instead, which copies nothing but the last
    // days while points wait aside.
    const time_series& points() const;
    // The points recorded while a view read, not yet in place: in time order, each after the
    // points of its time recorded before it.
    const std::vector<vector2D>& aside() const { return aside_; }
    // Every point held, those aside with those in place.
    std::size_t size() const { return block_->points.size() + aside_.size(); }
    // The last point held; (0, 0) when none.
    vector2D last() const;
    // The series as held, for a figure read under the lock without a copy of the whole.
    held_points held() const;
    series_view view() const;

    // The points aside put in place, when no view reads the block (the points after them moved
    // up, parked views then read afresh). Any writer and the share's holder call it.
    void put_aside_in_place() { settle(); }
    // The series open to any change: when a view holds the block (reading or parked), a copy
    // of it with the points aside among them, which takes the block's place; an edit may hold
    // the share for a while, and charts draw what they parked meanwhile.
    time_series& change();
    // `point` put among the points, after those of its time: past the end of every view in
    // place while the block has room; among the points in the block itself when no view reads
    // it (the points after it moved up by one, parked views then read afresh); else aside.
    void insert(const vector2D& point);
    // A point at or after the last one: inserted so (past the end of every view, or aside).
    void append(const vector2D& point) { insert(point); }
    // The points replaced by `points`, without a copy; the old block stays with its views, the
    // points aside go.
    void assign(time_series&& points);
    // Room for the points recorded after a series put in place, made before it is shared (a
    // block without room grows at a tick, in place when no view reads it, else the tick waits
    // aside).
    void make_room();
    // The capacity a block of `size` points is given: a sixteenth more, and at least a day's
    // ticks of a busy share.
    static std::size_t room_for(std::size_t size);
    void swap(shared_series& other) noexcept
    {
        block_.swap(other.block_);
        aside_.swap(other.aside_);
    }
    // Whether a view reads the block; when not, every reading of a view let go or parked is over
    // (acquired), and the block may be written in place.
    bool shared() const { return block_->readers.load(std::memory_order_acquire) > 0; }

private:
    // Whether the block may be changed in place, its points moved: no view reads it, and a
    // parked view that resumes from now on finds them moved.
    bool movable() const;
    // put_aside_in_place, for a reading too: the points held do not change.
    void settle() const;

    // A new block of `points` with `aside` among them, with room for more.
    static std::shared_ptr<series_block> copy_with_room(std::span<const vector2D> points,
                                                        std::span<const vector2D> aside);

    // Changed by a reading only to put the points aside in place (settle, points()), which
    // leaves the points held as they were.
    mutable std::shared_ptr<series_block> block_;
    // The points waiting aside, in time order (see aside()).
    mutable std::vector<vector2D> aside_;
};

#include "equity/shared_series.h"

#include <algorithm>
#include <utility>

series_view::series_view(const series_view& other)
    : held_(other.held_), points_(other.points_), reading_(other.reading_), moves_(other.moves_)
{
    // The block is read by `other` already: no writer can find it unread meanwhile.
    if (reading_)
        held_->readers.fetch_add(1, std::memory_order_relaxed);
}

series_view::series_view(series_view&& other) noexcept
    : held_(std::move(other.held_)), points_(std::exchange(other.points_, {})),
      reading_(std::exchange(other.reading_, false)), moves_(other.moves_)
{
}

series_view& series_view::operator=(series_view other) noexcept
{
    held_.swap(other.held_);
    std::swap(points_, other.points_);
    std::swap(reading_, other.reading_);
    std::swap(moves_, other.moves_);
    return *this;
}

series_view::~series_view() { let_go(); }

void series_view::let_go() noexcept
{
    // Every reading of the points is over: released to the share's next write in place.
    if (reading_)
        held_->readers.fetch_sub(1, std::memory_order_release);
    reading_ = false;
}

void series_view::park() noexcept { let_go(); }

bool series_view::resume() noexcept
{
    if (!held_ || reading_)
        return true;
    // Counted first, then the moves looked at: a writer counts its move first, then the
    // readers (shared_series::movable), so one of the two sees the other.
    held_->readers.fetch_add(1, std::memory_order_seq_cst);
    if (held_->moves.load(std::memory_order_seq_cst) == moves_) {
        reading_ = true;
        return true;
    }
    held_->readers.fetch_sub(1, std::memory_order_release);
    return false;
}

void series_views::park() noexcept
{
    for (series_view* view : {&price, &open, &high, &low, &close, &volume})
        view->park();
}

bool series_views::resume() noexcept
{
    for (series_view* view : {&price, &open, &high, &low, &close, &volume}) {
        if (!view->resume()) {
            park();
            return false;
        }
    }
    return true;
}

series_view shared_series::view() const
{
    series_view view;
    block_->readers.fetch_add(1, std::memory_order_relaxed);
    view.held_ = block_;
    view.reading_ = true;
    // Changed only under the share's lock, which the caller holds.
    view.moves_ = block_->moves.load(std::memory_order_relaxed);
    view.points_ = std::span<const vector2D>(block_->points.data(), block_->points.size());
    return view;
}

std::shared_ptr<series_block> shared_series::copy_with_room(const time_series& points)
{
    auto copy = std::make_shared<series_block>();
    copy->points.reserve(room_for(points.size()));
    copy->points.assign(points.begin(), points.end());
    return copy;
}

std::size_t shared_series::room_for(std::size_t size)
{
    return size + std::max<std::size_t>(size / 16, 4096);
}

bool shared_series::movable()
{
    // A view is taken only under the share's lock, which the caller holds; a parked one may
    // resume on any thread, so the move is counted before the readers are looked at again.
    if (shared())
        return false;
    block_->moves.fetch_add(1, std::memory_order_seq_cst);
    return block_->readers.load(std::memory_order_seq_cst) == 0;
}

time_series& shared_series::change()
{
    // Only the share holds a block no view holds, and a view is made of it only under the
    // share's lock, which the caller holds.
    if (block_.use_count() > 1 || !movable())
        block_ = copy_with_room(block_->points);
    return block_->points;
}

void shared_series::insert(const vector2D& point)
{
    if (!movable())
        block_ = copy_with_room(block_->points);
    time_series& points = block_->points;
    points.insert(std::upper_bound(points.begin(), points.end(), point), point);
}

void shared_series::make_room()
{
    time_series& points = block_->points;
    // Less than half the room a new block gets: made again, before any reader holds it.
    const std::size_t wanted = room_for(points.size()) - points.size();
    if (points.capacity() - points.size() < wanted / 2 && movable())
        points.reserve(room_for(points.size()));
}

void shared_series::append(const vector2D& point)
{
    time_series& points = block_->points;
    if (points.size() < points.capacity() || movable()) {
        // Past the end of every view: their points stay as they read them (a block without
        // room grows in place only when no view reads it, and parked ones see it moved).
        points.push_back(point);
        return;
    }
    auto grown = copy_with_room(points);
    grown->points.push_back(point);
    block_ = std::move(grown);
}

void shared_series::assign(time_series&& points)
{
    auto block = std::make_shared<series_block>();
    block->points = std::move(points);
    block_ = std::move(block);
}

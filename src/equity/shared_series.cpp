#include "equity/shared_series.h"

#include <algorithm>
#include <utility>

series_view::series_view(const series_view& other)
    : held_(other.held_), points_(other.points_)
{
    // The block is held by `other` already: no writer can find it unshared meanwhile.
    if (held_)
        held_->readers.fetch_add(1, std::memory_order_relaxed);
}

series_view::series_view(series_view&& other) noexcept
    : held_(std::move(other.held_)), points_(std::exchange(other.points_, {}))
{
}

series_view& series_view::operator=(series_view other) noexcept
{
    held_.swap(other.held_);
    std::swap(points_, other.points_);
    return *this;
}

series_view::~series_view()
{
    // Every reading of the points is over: released to the share's next write in place.
    if (held_)
        held_->readers.fetch_sub(1, std::memory_order_release);
}

series_view shared_series::view() const
{
    series_view view;
    block_->readers.fetch_add(1, std::memory_order_relaxed);
    view.held_ = block_;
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

time_series& shared_series::change()
{
    // A view is taken only under the share's lock, which the caller holds: a block no view
    // holds now stays so until the change is made.
    if (shared())
        block_ = copy_with_room(block_->points);
    return block_->points;
}

void shared_series::make_room()
{
    time_series& points = block_->points;
    // Less than half the room a new block gets: made again, before any reader holds it.
    const std::size_t wanted = room_for(points.size()) - points.size();
    if (!shared() && points.capacity() - points.size() < wanted / 2)
        points.reserve(room_for(points.size()));
}

void shared_series::append(const vector2D& point)
{
    time_series& points = block_->points;
    if (points.size() < points.capacity() || !shared()) {
        // Past the end of every view: their points stay as they read them.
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

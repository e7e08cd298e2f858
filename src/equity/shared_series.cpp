#include "equity/shared_series.h"

#include <algorithm>
#include <utility>

series_view shared_series::view() const
{
    series_view view;
    view.held_ = points_;
    view.points_ = std::span<const vector2D>(points_->data(), points_->size());
    return view;
}

std::shared_ptr<time_series> shared_series::copy_with_room(const time_series& points)
{
    auto copy = std::make_shared<time_series>();
    copy->reserve(room_for(points.size()));
    copy->assign(points.begin(), points.end());
    return copy;
}

std::size_t shared_series::room_for(std::size_t size)
{
    return size + std::max<std::size_t>(size / 16, 4096);
}

time_series& shared_series::change()
{
    // A view is taken only under the share's lock, which the caller holds: a block no other
    // holder keeps now stays so until the change is made.
    if (points_.use_count() > 1)
        points_ = copy_with_room(*points_);
    return *points_;
}

void shared_series::make_room()
{
    time_series& points = *points_;
    // Less than half the room a new block gets: made again, before any reader holds it.
    const std::size_t wanted = room_for(points.size()) - points.size();
    if (points_.use_count() == 1 && points.capacity() - points.size() < wanted / 2)
        points.reserve(room_for(points.size()));
}

void shared_series::append(const vector2D& point)
{
    time_series& points = *points_;
    if (points_.use_count() == 1 || points.size() < points.capacity()) {
        // Past the end of every view: their points stay as they read them.
        points.push_back(point);
        return;
    }
    auto grown = copy_with_room(points);
    grown->push_back(point);
    points_ = std::move(grown);
}

void shared_series::assign(time_series&& points)
{
    points_ = std::make_shared<time_series>(std::move(points));
}

#include "equity/shared_series.h"

#include <algorithm>
#include <cmath>
#include <utility>

#include "equity/latest_price.h"

namespace {

// `point` put after the points of its time (a sorted series).
void put_after_its_time(time_series& points, const vector2D& point)
{
    points.insert(std::upper_bound(points.begin(), points.end(), point), point);
}

} // namespace

series_view::series_view(const series_view& other)
    : held_(other.held_), points_(other.points_), reading_(other.reading_), moves_(other.moves_),
      aside_(other.aside_), merged_(other.merged_)
{
    // The block is read by `other` already: no writer can find it unread meanwhile.
    if (reading_)
        held_->readers.fetch_add(1, std::memory_order_relaxed);
}

series_view::series_view(series_view&& other) noexcept
    : held_(std::move(other.held_)), points_(std::exchange(other.points_, {})),
      reading_(std::exchange(other.reading_, false)), moves_(other.moves_),
      aside_(std::move(other.aside_)), merged_(std::move(other.merged_))
{
}

series_view& series_view::operator=(series_view other) noexcept
{
    held_.swap(other.held_);
    std::swap(points_, other.points_);
    std::swap(reading_, other.reading_);
    std::swap(moves_, other.moves_);
    aside_.swap(other.aside_);
    merged_.swap(other.merged_);
    return *this;
}

series_view::~series_view() { let_go(); }

void series_view::let_go() const noexcept
{
    // Every reading of the points is over: released to the share's next write in place.
    if (reading_)
        held_->readers.fetch_sub(1, std::memory_order_release);
    reading_ = false;
}

void series_view::merge_aside() const
{
    auto merged = std::make_shared<time_series>();
    merged->reserve(points_.size() + aside_->size());
    merged->assign(points_.begin(), points_.end());
    for (const vector2D& point : *aside_)
        put_after_its_time(*merged, point);
    // The block read: let go at once, as a reader lets go of what it has copied.
    let_go();
    held_.reset();
    aside_.reset();
    merged_ = std::move(merged);
    points_ = std::span<const vector2D>(merged_->data(), merged_->size());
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

std::size_t held_points::latest_price_index(double now) const
{
    // From the end, as ::latest_price_index: an end-of-day row's point looks back over its own
    // day only, which lies whole in one of the two parts.
    const std::size_t in_recent = ::latest_price_index(recent, now);
    if (in_recent < recent.size())
        return earlier.size() + in_recent;
    const std::size_t in_earlier = ::latest_price_index(earlier, now);
    return in_earlier < earlier.size() ? in_earlier : size();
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
    if (!aside_.empty())
        view.aside_ = std::make_shared<const std::vector<vector2D>>(aside_);
    return view;
}

vector2D shared_series::last() const
{
    const time_series& points = block_->points;
    // A point aside goes after the points of its time in place.
    if (!aside_.empty() && (points.empty() || !(aside_.back() < points.back())))
        return aside_.back();
    return points.empty() ? vector2D() : points.back();
}

held_points shared_series::held() const
{
    held_points held;
    const time_series& points = block_->points;
    if (aside_.empty()) {
        held.earlier = points;
        return held;
    }
    held.recent_from = std::floor(aside_.front().x);
    const auto from = std::lower_bound(points.begin(), points.end(), vector2D(held.recent_from, 0));
    held.earlier = std::span<const vector2D>(points.data(), static_cast<std::size_t>(from - points.begin()));
    held.recent.reserve(static_cast<std::size_t>(points.end() - from) + aside_.size());
    held.recent.assign(from, points.end());
    for (const vector2D& point : aside_)
        put_after_its_time(held.recent, point);
    return held;
}

std::shared_ptr<series_block> shared_series::copy_with_room(std::span<const vector2D> points,
                                                            std::span<const vector2D> aside)
{
    auto copy = std::make_shared<series_block>();
    copy->points.reserve(room_for(points.size() + aside.size()));
    copy->points.assign(points.begin(), points.end());
    for (const vector2D& point : aside)
        put_after_its_time(copy->points, point);
    return copy;
}

std::size_t shared_series::room_for(std::size_t size)
{
    return size + std::max<std::size_t>(size / 16, 4096);
}

bool shared_series::movable() const
{
    // A view is taken only under the share's lock, which the caller holds; a parked one may
    // resume on any thread, so the move is counted before the readers are looked at again.
    if (shared())
        return false;
    block_->moves.fetch_add(1, std::memory_order_seq_cst);
    return block_->readers.load(std::memory_order_seq_cst) == 0;
}

void shared_series::settle() const
{
    if (aside_.empty() || !movable())
        return;
    time_series& points = block_->points;
    if (points.capacity() < points.size() + aside_.size())
        points.reserve(room_for(points.size() + aside_.size()));
    // Each where it would have gone when recorded: after the points of its time, those aside
    // in the order recorded.
    for (const vector2D& point : aside_)
        put_after_its_time(points, point);
    aside_.clear();
}

const time_series& shared_series::points() const
{
    settle();
    if (!aside_.empty()) {
        // A view reads the block still: the points held, whole, in a block of their own.
        block_ = copy_with_room(block_->points, aside_);
        aside_.clear();
    }
    return block_->points;
}

time_series& shared_series::change()
{
    put_aside_in_place();
    // Only the share holds a block no view holds, and a view is made of it only under the
    // share's lock, which the caller holds.
    if (!aside_.empty() || block_.use_count() > 1 || !movable()) {
        block_ = copy_with_room(block_->points, aside_);
        aside_.clear();
    }
    return block_->points;
}

void shared_series::insert(const vector2D& point)
{
    put_aside_in_place();
    if (aside_.empty()) {
        time_series& points = block_->points;
        if ((points.empty() || !(point < points.back())) && points.size() < points.capacity()) {
            // Past the end of every view: their points stay as they read them.
            points.push_back(point);
            return;
        }
        if (movable()) {
            // No view reads the block: the point goes in its place in it, the block grown when
            // full (parked views then see it moved).
            if (points.size() == points.capacity())
                points.reserve(room_for(points.size() + 1));
            put_after_its_time(points, point);
            return;
        }
    }
    // A view reads the points it would move, or the block it would have to grow: aside until
    // no view reads, after the points of its time recorded before it.
    aside_.insert(std::upper_bound(aside_.begin(), aside_.end(), point), point);
}

void shared_series::make_room()
{
    put_aside_in_place();
    time_series& points = block_->points;
    // Less than half the room a new block gets: made again, before any reader holds it.
    const std::size_t wanted = room_for(points.size()) - points.size();
    if (points.capacity() - points.size() < wanted / 2 && movable())
        points.reserve(room_for(points.size()));
}

void shared_series::assign(time_series&& points)
{
    auto block = std::make_shared<series_block>();
    block->points = std::move(points);
    block_ = std::move(block);
    aside_.clear();
}

// The stock chart's mouse: zoom by box or point, the selection of a period by dragging, the
// inspector's and the drag box's repaints, and the overlays hidden while a button is down.
#include <algorithm>

#include "equity/data_selection.h"
#include "charts/stock_chart.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"

vector2D stock_chart::data_point_at(int x, int y) const
{
    return map_point(screen_, view_, vector2D(x, y));
}

label_box stock_chart::inspector_readout() const
{
    if (!inspector_)
        return {};
    const vector2D at = map_point(view_, screen_, cursor_point_);
    // The read-out is measured in the font a canvas paints with, the font of the window's.
    platform::bitmap scratch(1, 1);
    platform::canvas measure(scratch);
    return inspector_readout_box(measure, {to_pixel(at.x), to_pixel(at.y)}, cursor_point_);
}

void stock_chart::mouse_press(bool left_button, int x, int y)
{
    if (left_button) {
        press_point_ = data_point_at(x, y);
        press_pixel_ = vector2D(x, y);
    }
    show_iso_contours_ = false;
    show_heatmap_ = false;
}

bool stock_chart::mouse_move(bool left_button_down, int x, int y)
{
    cursor_point_ = data_point_at(x, y);
    if (!inspector_ && !left_button_down)
        return false;
    show_iso_contours_ = false;
    show_heatmap_ = false;
    drag_box_visible_ = left_button_down;
    return true;
}

void stock_chart::end_release()
{
    mouse_mode_ = mouse_zoom;
    show_iso_contours_ = iso_contours_chosen_;
    show_heatmap_ = heatmap_chosen_;
}

void stock_chart::click()
{
    show_iso_contours_ = iso_contours_chosen_;
    show_heatmap_ = heatmap_chosen_;
}

void stock_chart::choose_select_data() { mouse_mode_ = mouse_select_data; }

void stock_chart::make_data_selection(double end_time)
{
    // A drag from right to left selects the same period as one from left to right.
    const double start = std::min(press_point_.x, end_time);
    const double end = std::max(press_point_.x, end_time);
    selection_ = std::make_unique<data_selection>(start, end, "DAILY", share_, region_);
    if (owner_->create_data_selection(window_, *selection_)) {
        selection_status_ = "DATA SELECTED";
        owner_->open_simple_chart(window_, *selection_, "Selected Data - " + caption_, colours_);
    } else {
        selection_.reset();
        selection_status_ = "NO SELECTION";
    }
}

release_outcome stock_chart::mouse_release(bool left_button, int x, int y)
{
    const vector2D r = data_point_at(x, y);
    if (mouse_mode_ == mouse_select_data) {
        if (share_)
            make_data_selection(r.x);
        end_release();
        return release_outcome::ended;
    }
    if (mouse_mode_ == mouse_zoom && left_button) {
        if (!box_zoom_) {
            view_.centre_on(r);
            view_.zoom(0.8);
            zoom_history_.push(view_);
        } else {
            const box_zoom_result zoom = box_zoom(press_pixel_, vector2D(x, y), press_point_, r);
            if (zoom.outcome == box_zoom_outcome::ignored)
                return release_outcome::ignored;
            if (zoom.outcome == box_zoom_outcome::zoomed) {
                view_ = zoom.view;
                zoom_history_.push(view_);
            }
        }
    }
    end_release();
    return release_outcome::ended;
}

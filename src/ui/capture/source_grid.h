#pragma once
// The Data Capture window's grid of sources: one row per source, each cell in its row's kind
// colour and a failed update standing out in light red, its reason on as many lines as it
// takes; the selected row navy. The window says what the rows hold (capture/source_grid_row.h) and whether a row may be selected; a
// click selects the row under the mouse, a click on no row or on a heading clears the
// selection, and the window hears which row was chosen (row_chosen).
#include <QFont>
#include <QTableWidget>
#include <array>
#include <vector>

#include "capture/source_grid_row.h"

class source_grid : public QTableWidget {
    Q_OBJECT
public:
    static constexpr int type_column = 0;
    static constexpr int column_count = source_grid_row::columns;

    explicit source_grid(QWidget* parent);

    // The colour of a kind's rows (and of the buffer that shows its last text).
    static QColor kind_colour(source_kind kind);

    // The rows, one per source in list order.
    void show_rows(const std::vector<source_grid_row>& rows);
    // The headings over emptied cells; the row count stays as it was.
    void show_empty();
    // Whether clicks select rows (only while capture is off).
    void set_selectable(bool selectable) { selectable_ = selectable; }
    // The row (0 for the first, -1 for none) drawn as the selected one while rows can be
    // selected; a row that shows no source clears the selection.
    void show_chosen_row(int row);
    // What a click at a point of the viewport does: the row under it (or none) shown chosen
    // and row_chosen said. Nothing while rows cannot be selected.
    void select_row_at(const QPoint& at);
    // Whether the row (1 for the first) shows a source: its Type cell is not empty.
    bool row_shows_source(int row) const;
    // The sum of the widths the columns asked for at the last fill; the last column
    // takes whatever room the grid gives it beyond that.
    int columns_width() const { return columns_width_; }
    // The least sum of the columns' widths that holds every heading and every status whole
    // (the status on as many lines as it takes).
    int least_columns_width() const;
    // The height of the tallest row, as its status asks at the status column's width.
    int tallest_row() const { return tallest_; }

Q_SIGNALS:
    // A click chose the row (0 for the first), or no row (-1): over no row, over a row that
    // shows no source, or on a heading.
    void row_chosen(int row);
    // The columns were measured for new texts (show_rows, show_empty): the window fits its
    // width to them.
    void columns_measured();
    // The rows were fitted to their statuses and the tallest has another height.
    void tallest_row_changed();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The viewport narrows when the vertical bar comes: the columns are fitted again.
    bool viewportEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void set_headings();
    // The widths are the least each column gets; the header and the short cells (type, page,
    // rate, priority) and the update status are never cut off, whatever the font.
    void set_column_widths(const std::array<int, column_count>& widths);
    // When the grid is narrower than its columns, the location (drawn with its start elided)
    // gives up room down to the width of its heading, then the short columns give up what
    // they asked beyond their texts, and then the update status goes on over more lines, so
    // that the headings and the update status stay whole. The status column takes the rest
    // of the viewport's width.
    void fit_location_to_view();

    void select_row(int row);

    int columns_width_ = 0;
    std::array<int, column_count> widths_{};
    // The least width of each column: its heading and its texts whole, with the header's
    // margins; the location's is its heading's.
    std::array<int, column_count> least_{};
    // The status column's least width (least_status_width); the status asked for and its
    // heading's width.
    int status_least_ = 0;
    int status_asked_ = 0;
    int status_heading_ = 0;
    // The status column's least width when a status may go on over as many lines as it needs.
    int status_wrapped_ = 0;
    // The widest status text with its margin, as drawn (bold when its row is selected), of
    // every row, of the rows whose update did not fail, or of those whose update failed; with
    // by_word, the widest word of each that the column keeps whole (of 16 characters at most).
    int widest_status(bool unfailed_only, bool failed_only = false, bool by_word = false) const;
    // The font of a row's status as drawn.
    QFont status_font(int row) const;
    // The least width the status column takes from the location.
    int least_status_width() const;
    // The least width the status column keeps once the location is at its least: every
    // status whole on as many lines as it takes, a word of more than 16 characters broken.
    int least_wrapped_status_width() const;
    // Each row as tall as its status needs at the status column's width.
    void fit_row_heights(int status_width);
    // Measures the status again when the selection changes and fits the columns.
    void fit_status();
    bool selectable_ = true;
    int tallest_ = 0;
};

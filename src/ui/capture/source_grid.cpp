#include "ui/capture/source_grid.h"

#include <QFontMetrics>
#include <QHeaderView>
#include <QMouseEvent>
#include <QResizeEvent>
#include <QShowEvent>
#include <QStyle>
#include <algorithm>

#include "platform/text_codec.h"
#include "ui/common/cell_painter.h"
#include "ui/common/grid_popup.h"
#include "ui/common/wrapped_text.h"

namespace {

constexpr int location_column = source_grid_row::location_column;
constexpr int status_column = source_grid_row::columns - 1;

// Pixels the cells leave free at each side of their text.
constexpr int cell_margin = 2;

// The most characters of a status's word that its column keeps room for on one line: a longer
// one goes on over more lines rather than widen the window.
constexpr qsizetype longest_whole_word = 16;

const QColor failed_fill(255, 205, 205);
const QColor failed_ink(128, 0, 0);

// Roles of every cell of a row: whether the row's source's last update failed (the Type cell
// and the status cell then stand out, so a failure shows also at the window's narrowest), and
// the source's kind.
constexpr int failed_role = Qt::UserRole + 1;
constexpr int kind_role = Qt::UserRole + 2;

// The grid's cells: empty cells white; the selected row navy with bold white text; a failed
// status cell light red; every other cell in its row's kind colour with black text.
class source_cell_painter : public cell_painter {
public:
    explicit source_cell_painter(QObject* parent)
        : cell_painter(parent, cell_margin, Qt::AlignLeft | Qt::AlignVCenter)
    {
    }

protected:
    // Web addresses begin alike ("http://127.0.0.1:1..."): a location shows its end.
    Qt::TextElideMode elide_mode(const QModelIndex& index) const override
    {
        return index.column() == location_column ? Qt::ElideLeft : Qt::ElideNone;
    }

    // A status too long for its column beside the main window (a news page whose clock runs
    // fast, a failure's reason) goes on over more lines.
    bool wraps(const QModelIndex& index) const override { return index.column() == status_column; }

    void choose(const QModelIndex& index, look& cell) const override
    {
        if (index.data(failed_role).toBool() &&
            (index.column() == source_grid::type_column || index.column() == status_column)) {
            cell.fill = failed_fill;
            cell.ink = failed_ink;
            cell.font.setBold(true);
        } else {
            const QVariant kind = index.data(kind_role);
            if (kind.isValid())
                cell.fill = source_grid::kind_colour(static_cast<source_kind>(kind.toInt()));
        }
    }
};

} // namespace

QColor source_grid::kind_colour(source_kind kind)
{
    switch (kind) {
    case source_kind::teletext: return {215, 255, 235};
    case source_kind::web_price: return {198, 255, 226};
    case source_kind::web_news: return {220, 220, 237};
    case source_kind::file_price:
    case source_kind::file_news:
    case source_kind::unknown: break;
    }
    return Qt::white;
}

source_grid::source_grid(QWidget* parent) : QTableWidget(parent)
{
    setObjectName(QStringLiteral("DataSourceGrid"));
    setColumnCount(column_count);
    verticalHeader()->hide();
    verticalHeader()->setDefaultSectionSize(18);
    horizontalHeader()->setDefaultSectionSize(90);
    horizontalHeader()->setSectionsClickable(true);
    horizontalHeader()->setHighlightSections(false);
    // The last column is given the row's room by fit_location_to_view, the rows grown to hold
    // its wrapped lines.
    horizontalHeader()->setStretchLastSection(false);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The window decides what is selected (never while capture runs).
    setSelectionMode(QAbstractItemView::NoSelection);
    setFocusPolicy(Qt::NoFocus);
    setShowGrid(true);
    // The bar comes when the rows need it: while they fit, its room is the columns'.
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // A row taller than the room the window has for it is scrolled through.
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setItemDelegate(new source_cell_painter(this));
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { fit_status(); });
    connect(horizontalHeader(), &QHeaderView::sectionClicked, this, [this] {
        if (!selectable_)
            return;
        clearSelection();
        Q_EMIT row_chosen(-1);
    });
}

void source_grid::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton)
        select_row_at(event->position().toPoint());
    QTableWidget::mouseReleaseEvent(event);
}

void source_grid::select_row_at(const QPoint& at)
{
    if (!selectable_)
        return;
    int row = grid_row_at(*this, at);
    if (row >= 0 && !row_shows_source(row + 1))
        row = -1;
    show_chosen_row(row);
    Q_EMIT row_chosen(row);
}

void source_grid::show_chosen_row(int row)
{
    if (!selectable_)
        return;
    if (row >= 0 && row_shows_source(row + 1))
        select_row(row);
    else
        clearSelection();
}

void source_grid::set_headings()
{
    // The refresh heading in two lines: on one it is the widest heading over the narrowest
    // texts, and the window's usual width beside the main window has no room to spare.
    setHorizontalHeaderLabels({QStringLiteral("Type"), QStringLiteral("Location"), QString(),
                               QStringLiteral("Refresh\n(secs)"), QStringLiteral("Priority"),
                               QStringLiteral("Last Update")});
}

void source_grid::show_rows(const std::vector<source_grid_row>& rows)
{
    set_headings();
    setRowCount(static_cast<int>(rows.size()));
    for (int r = 0; r < rowCount(); ++r) {
        const source_grid_row& row = rows[static_cast<std::size_t>(r)];
        for (int c = 0; c < column_count; ++c) {
            const std::string& text = row.cells[static_cast<std::size_t>(c)];
            auto* cell = new QTableWidgetItem(platform::cp1252_to_qstring(text));
            cell->setData(failed_role, row.failed);
            cell->setData(kind_role, static_cast<int>(row.kind));
            cell->setToolTip(platform::cp1252_to_qstring(row.tool_tip(c)));
            setItem(r, c, cell);
        }
    }
    set_column_widths({60, 110, 30, 80, 60, 240});
}

void source_grid::show_empty()
{
    set_headings();
    for (int r = 0; r < rowCount(); ++r)
        for (int c = 0; c < column_count; ++c)
            setItem(r, c, new QTableWidgetItem(QString()));
    set_column_widths({70, 160, 40, 80, 100, 150});
}

void source_grid::set_column_widths(const std::array<int, column_count>& widths)
{
    // Bold: the selected row and a failed Type cell are drawn in bold.
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QFontMetrics header_metrics(horizontalHeader()->font());
    // The header draws its text inside this margin on each side.
    const int header_margin =
        2 * style()->pixelMetric(QStyle::PM_HeaderMargin, nullptr, horizontalHeader()) + 2;
    columns_width_ = 0;
    for (int c = 0; c < column_count; ++c) {
        const int asked = widths[static_cast<std::size_t>(c)];
        int heading_width = 0;
        int heading_least = 0;
        if (const QTableWidgetItem* heading = horizontalHeaderItem(c)) {
            int text_width = 0;
            for (const QString& line : heading->text().split(QLatin1Char('\n')))
                text_width = std::max(text_width, header_metrics.horizontalAdvance(line));
            heading_width = text_width + 12;
            heading_least = text_width + header_margin;
        }
        int content = 0;
        if (c != location_column)
            for (int r = 0; r < rowCount(); ++r)
                if (const QTableWidgetItem* cell = item(r, c))
                    content = std::max(content, metrics.horizontalAdvance(cell->text()) + 8);
        int width = std::max(asked, heading_width);
        if (c == status_column) {
            // A long failure reason goes on over more lines; the window does not widen for it.
            status_asked_ = asked;
            status_heading_ = heading_width;
            content = widest_status(false);
            status_least_ = least_status_width();
            status_wrapped_ = least_wrapped_status_width();
        } else {
            width = std::max(width, content);
        }
        widths_[static_cast<std::size_t>(c)] = width;
        // Never below the header's least section, which a narrower width would not take.
        least_[static_cast<std::size_t>(c)] = std::max(
            horizontalHeader()->minimumSectionSize(),
            std::min(width, c == location_column ? heading_least : std::max(heading_least, content)));
        setColumnWidth(c, width);
        columns_width_ += width;
    }
    fit_location_to_view();
    Q_EMIT columns_measured();
}

int source_grid::least_columns_width() const
{
    int sum = status_wrapped_;
    for (int c = 0; c < column_count; ++c)
        if (c != status_column)
            sum += least_[static_cast<std::size_t>(c)];
    return sum;
}

int source_grid::least_status_width() const
{
    // A long failure reason goes on over more lines; the window does not widen for it. Any
    // other status (how many prices or stories a read gave) stands on one line where the
    // location can give up its room to it.
    return std::max({status_heading_, std::min(widest_status(false), status_asked_),
                     widest_status(true)});
}

int source_grid::least_wrapped_status_width() const
{
    // Its heading, and every status on as many lines as it takes: its longest word on one.
    return std::max(status_heading_, widest_status(false, false, true));
}

QFont source_grid::status_font(int row) const
{
    QFont shown = font();
    shown.setBold(selectionModel() != nullptr &&
                  selectionModel()->isRowSelected(row, QModelIndex()));
    return shown;
}

int source_grid::widest_status(bool unfailed_only, bool failed_only, bool by_word) const
{
    int widest = 0;
    for (int r = 0; r < rowCount(); ++r)
        if (const QTableWidgetItem* cell = item(r, status_column)) {
            const bool failed = cell->data(failed_role).toBool();
            if ((unfailed_only && failed) || (failed_only && !failed))
                continue;
            const QFontMetrics metrics(status_font(r));
            const QString text = cell->text();
            int width = 0;
            if (by_word) {
                // A longer word (a host name, an address, a path) breaks at the line's end.
                for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                    if (word.size() <= longest_whole_word)
                        width = std::max(width, metrics.horizontalAdvance(word));
            } else {
                width = metrics.horizontalAdvance(text);
            }
            widest = std::max(widest, width + 8);
        }
    return widest;
}

void source_grid::fit_row_heights(int status_width)
{
    // A row is one line high unless its status needs more at this width.
    const int one_line = verticalHeader()->defaultSectionSize();
    const int text_width = status_width - 2 * cell_margin;
    int tallest = 0;
    for (int r = 0; r < rowCount(); ++r) {
        int height = one_line;
        const QTableWidgetItem* cell = item(r, status_column);
        if (cell != nullptr) {
            const QFont shown = status_font(r);
            if (QFontMetrics(shown).horizontalAdvance(cell->text()) > text_width)
                height = std::max(height, wrapped_text_height(cell->text(), shown, text_width) + 4);
        }
        if (rowHeight(r) != height)
            setRowHeight(r, height);
        tallest = std::max(tallest, height);
    }
    if (tallest != tallest_) {
        tallest_ = tallest;
        Q_EMIT tallest_row_changed();
    }
}

void source_grid::fit_status()
{
    if (status_asked_ == 0)
        return;  // not filled yet
    status_least_ = least_status_width();
    status_wrapped_ = least_wrapped_status_width();
    fit_location_to_view();
}

void source_grid::resizeEvent(QResizeEvent* event)
{
    QTableWidget::resizeEvent(event);
    fit_location_to_view();
}

bool source_grid::viewportEvent(QEvent* event)
{
    const bool handled = QTableWidget::viewportEvent(event);
    if (event->type() == QEvent::Resize)
        fit_location_to_view();
    return handled;
}

void source_grid::showEvent(QShowEvent* event)
{
    QTableWidget::showEvent(event);
    // The resizes that came before the show found the grid hidden and left the widths asked
    // for: the columns are fitted to the room the window has now.
    fit_location_to_view();
}

void source_grid::fit_location_to_view()
{
    const int wanted = widths_[location_column];
    if (wanted == 0)
        return;  // not filled yet
    if (!isVisible()) {
        // Not laid out yet: the widths asked for, which the window opens wide enough to hold.
        for (int c = 0; c < column_count; ++c)
            setColumnWidth(c, widths_[static_cast<std::size_t>(c)]);
        fit_row_heights(widths_[status_column]);
        return;
    }
    const int room = viewport()->width();
    // The status needs only its texts' width on one line here; the width it asked for is what
    // the window opens wide enough to give it.
    std::array<int, column_count> given = widths_;
    given[status_column] = status_least_;
    const auto others = [&given] {
        int sum = 0;
        for (int c = 0; c < column_count; ++c)
            if (c != location_column && c != status_column)
                sum += given[static_cast<std::size_t>(c)];
        return sum;
    };
    const int location_floor = std::min(least_[location_column], wanted);
    // Short of room for the location's heading beside the status on one line, the short
    // columns give up what they asked beyond their own texts, each as far as needed, in order.
    int short_by = location_floor - (room - others() - status_least_);
    for (int c = 0; c < column_count && short_by > 0; ++c) {
        if (c == location_column || c == status_column)
            continue;
        auto& width = given[static_cast<std::size_t>(c)];
        const int taken = std::min(width - least_[static_cast<std::size_t>(c)], short_by);
        width -= taken;
        short_by -= taken;
    }
    // The location takes what the status leaves on one line, up to what it asked for; still
    // short (a long status beside the main window), the status goes on over as many lines as
    // its column then holds rather than be cut, its longest word on one. The status column
    // takes the rest of the row: the columns never reach past the viewport while their least
    // widths fit in it.
    given[location_column] = std::clamp(room - others() - status_least_, location_floor, wanted);
    given[status_column] = std::max(status_wrapped_, room - others() - given[location_column]);
    for (int c = 0; c < column_count; ++c)
        setColumnWidth(c, given[static_cast<std::size_t>(c)]);
    fit_row_heights(given[status_column]);
}

void source_grid::select_row(int row)
{
    const QModelIndex first = model()->index(row, 0);
    const QModelIndex last = model()->index(row, column_count - 1);
    selectionModel()->select(QItemSelection(first, last), QItemSelectionModel::ClearAndSelect);
}

bool source_grid::row_shows_source(int row) const
{
    const QTableWidgetItem* type = item(row - 1, type_column);
    return type != nullptr && !type->text().isEmpty();
}

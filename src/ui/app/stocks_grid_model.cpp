/*
 * Holds the grid's texts and presents them through two interfaces whose rows differ by one:
 * string_grid row 0 is the header, and its row 1 is Qt's row 0. Changes in size are announced to
 * the views at once, set_cell writes are gathered into one announcement at the next event-loop
 * turn, and the price writers announce their own ranges immediately. Every row is kept exactly
 * columns_ wide, as the header is, and the unchecked indexing relies on this. The delegate reads
 * the subgroup text back from the model to choose a row's background.
 */
#include "ui/app/stocks_grid_model.h"

#include <QPainter>
#include <QTimer>

#include "app/stocks_grid.h"
#include "platform/text_codec.h"

namespace {

// Positions count from 0. The price writers check the grid's width against update_column alone, so
// it must stay the higher of the two price positions.
constexpr int symbol_column = 0;
constexpr int market_column = 1;
constexpr int subgroup_column = 2;
constexpr int price_column = 4;
constexpr int update_column = 5;

// cell() returns a reference, so a position outside the grid needs a string that outlives the
// call.
const std::string& empty_text()
{
    static const std::string empty;
    return empty;
}

} // namespace

stocks_grid_model::stocks_grid_model(QObject* parent) : QAbstractTableModel(parent) {}

// The count includes the title row: 4 on an empty grid gives 3 data rows, announced as rows 0 to
// 2. Both 0 and 1 leave no data rows, and the header's texts are kept.
void stocks_grid_model::set_row_count(int rows)
{
    // Rows are added or taken at the end rather than the model reset, so the view keeps its
    // column widths and scroll position across a refill.
    const std::size_t wanted = rows > 1 ? static_cast<std::size_t>(rows - 1) : 0;
    const std::size_t now = rows_.size();
    if (wanted > now) {
        beginInsertRows({}, static_cast<int>(now), static_cast<int>(wanted) - 1);
        // New rows start with columns_ empty texts. Qt requires the begin call before the data
        // changes and the end call after it.
        rows_.resize(wanted, std::vector<std::string>(static_cast<std::size_t>(columns_)));
        endInsertRows();
    } else if (wanted < now) {
        beginRemoveRows({}, static_cast<int>(wanted), static_cast<int>(now) - 1);
        rows_.resize(wanted);
        endRemoveRows();
    }
}

void stocks_grid_model::set_column_count(int columns)
{
    columns = std::max(columns, 0);
    if (columns > columns_) {
        beginInsertColumns({}, columns_, columns - 1);
    } else if (columns < columns_) {
        beginRemoveColumns({}, columns, columns_ - 1);
    } else {
        return;
    }
    // Noted before columns_ is overwritten, since the end call must match the begin call made
    // above. Going from 4 to 6 columns announces 4 to 5 as inserted; shrinking drops the texts in
    // the columns removed.
    const bool growing = columns > columns_;
    columns_ = columns;
    header_.resize(static_cast<std::size_t>(columns_));
    for (auto& row : rows_)
        row.resize(static_cast<std::size_t>(columns_));
    if (growing)
        endInsertColumns();
    else
        endRemoveColumns();
}

void stocks_grid_model::set_cell(int column, int row, const std::string& text)
{
    if (column < 0 || column >= columns_ || row < 0 || row >= row_count())
        return;
    std::string& target = row == 0 ? header_[static_cast<std::size_t>(column)]
                                   : rows_[static_cast<std::size_t>(row - 1)]
                                          [static_cast<std::size_t>(column)];
    // Rewriting the same text announces nothing. A new text can be read through cell() at once,
    // though the views are told later.
    if (target == text)
        return;
    target = text;
    cells_changed();
}

const std::string& stocks_grid_model::cell(int column, int row) const
{
    if (column < 0 || column >= columns_ || row < 0 || row >= row_count())
        return empty_text();
    if (row == 0)
        return header_[static_cast<std::size_t>(column)];
    return rows_[static_cast<std::size_t>(row - 1)][static_cast<std::size_t>(column)];
}

// Data row 0 is grid row 1, so "ABC" and "L" there give "ABC.L". A row outside the grid gives just
// ".".
std::string stocks_grid_model::row_key(int data_row) const
{
    return cell(symbol_column, data_row + 1) + "." + cell(market_column, data_row + 1);
}

// Keys come in row order, so entry n belongs to data row n, the same position set_price_cells uses
// for its pairs.
std::vector<std::string> stocks_grid_model::row_keys() const
{
    std::vector<std::string> keys;
    keys.reserve(rows_.size());
    for (int row = 0; row < static_cast<int>(rows_.size()); ++row)
        keys.push_back(row_key(row));
    return keys;
}

void stocks_grid_model::set_price_cells(
    const std::vector<std::pair<std::string, std::string>>& cells)
{
    if (columns_ <= update_column)
        return;
    // Pairs are matched to rows by position. With 3 pairs and 5 rows only the first 3 rows are
    // written; pairs beyond the last row are ignored.
    const std::size_t rows = std::min(cells.size(), rows_.size());
    bool changed = false;
    for (std::size_t row = 0; row < rows; ++row) {
        auto& target = rows_[row];
        if (target[price_column] != cells[row].first) {
            target[price_column] = cells[row].first;
            changed = true;
        }
        if (target[update_column] != cells[row].second) {
            target[update_column] = cells[row].second;
            changed = true;
        }
    }
    // One signal covers the whole block of rows, however few cells changed, and none is sent if
    // every text was the same.
    if (changed && rows > 0)
        Q_EMIT dataChanged(index(0, price_column), index(static_cast<int>(rows) - 1, update_column),
                           {Qt::DisplayRole});
}

void stocks_grid_model::set_row_price_cells(const std::vector<grid_row_cells>& rows)
{
    if (columns_ <= update_column)
        return;
    // Each row that changes gets its own signal, so scattered updates do not repaint the rows
    // between them. If a row is named twice, the later entry stands.
    for (const auto& [row, cells] : rows) {
        if (row < 0 || row >= static_cast<int>(rows_.size()))
            continue;
        auto& target = rows_[static_cast<std::size_t>(row)];
        if (target[price_column] == cells.first && target[update_column] == cells.second)
            continue;
        target[price_column] = cells.first;
        target[update_column] = cells.second;
        Q_EMIT dataChanged(index(row, price_column), index(row, update_column),
                           {Qt::DisplayRole});
    }
}

void stocks_grid_model::cells_changed()
{
    if (change_pending_)
        return;
    change_pending_ = true;
    // Runs once control is back in the event loop, so a refill of thousands of cells causes one
    // announcement. With this as the context object, the call is dropped if the model is destroyed
    // first.
    QTimer::singleShot(0, this, &stocks_grid_model::announce_changes);
}

void stocks_grid_model::announce_changes()
{
    // Cleared first, so that a write made in response to the signals schedules a new announcement.
    // The ranges use the size at this moment, which may differ from the size when the cell was
    // written.
    change_pending_ = false;
    if (!rows_.empty() && columns_ > 0)
        Q_EMIT dataChanged(index(0, 0), index(static_cast<int>(rows_.size()) - 1, columns_ - 1),
                           {Qt::DisplayRole});
    if (columns_ > 0)
        Q_EMIT headerDataChanged(Qt::Horizontal, 0, columns_ - 1);
}

int stocks_grid_model::rowCount(const QModelIndex& parent) const
{
    // A table has no child rows, so a valid parent must give 0.
    return parent.isValid() ? 0 : static_cast<int>(rows_.size());
}

int stocks_grid_model::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : columns_;
}

QVariant stocks_grid_model::data(const QModelIndex& index, int role) const
{
    // Colours and fonts are left to the delegate, so other roles get an empty value.
    if (!index.isValid() || role != Qt::DisplayRole)
        return {};
    return platform::cp1252_to_qstring(cell(index.column(), index.row() + 1));
}

QVariant stocks_grid_model::headerData(int section, Qt::Orientation orientation, int role) const
{
    // Row headings and other roles keep Qt's defaults.
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QAbstractTableModel::headerData(section, orientation, role);
    return platform::cp1252_to_qstring(cell(section, 0));
}

void stocks_grid_delegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const
{
    // Null when the view's model is of another class; the subgroup is then taken as empty.
    const auto* model = qobject_cast<const stocks_grid_model*>(index.model());
    painter->save();
    QFont font = option.font;
    QColor text_colour = Qt::black;
    if (option.state & QStyle::State_Selected) {
        painter->fillRect(option.rect, QColor(0, 0, 128));
        text_colour = Qt::white;
        font.setBold(true);
    } else {
        const std::string subgroup =
            model ? model->cell(subgroup_column, index.row() + 1) : std::string();
        const row_colour colour = subgroup_row_colour(subgroup);
        painter->fillRect(option.rect, QColor(colour.red, colour.green, colour.blue));
    }
    painter->setFont(font);
    painter->setPen(text_colour);
    painter->setClipRect(option.rect);
    // Leaves 2 pixels free on the left and 1 on the right: a cell 80 wide has 77 for its text.
    const QRect text_area = option.rect.adjusted(2, 0, -1, 0);
    painter->drawText(text_area, Qt::AlignLeft | Qt::AlignVCenter,
                      index.data(Qt::DisplayRole).toString());
    painter->restore();
}

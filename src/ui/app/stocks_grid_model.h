#pragma once
// The monitored-stocks grid as a Qt model: the company database fills it through the
// string_grid interface (row 0 is the title row, shown as the header), the main window writes
// the price columns, and a delegate paints the rows in their index group's colour, the
// selected row navy with white bold text.
//
// The rows are only the texts shown: the order of the rows is the last fill's, and a sort is a
// refill from the company database's sorted keys.
#include <QAbstractTableModel>
#include <QStyledItemDelegate>
#include <string>
#include <utility>
#include <vector>

#include "app/stocks_grid.h"
#include "market/string_grid.h"

class stocks_grid_model : public QAbstractTableModel, public string_grid {
    Q_OBJECT
public:
    explicit stocks_grid_model(QObject* parent = nullptr);

    // --- string_grid: rows counted with the title row ---------------------------------------
    int row_count() const override { return static_cast<int>(rows_.size()) + 1; }
    int column_count() const override { return columns_; }
    void set_row_count(int rows) override;
    void set_column_count(int columns) override;
    void set_cell(int column, int row, const std::string& text) override;
    // The text of a cell, row 0 the title row; "" outside the grid.
    const std::string& cell(int column, int row) const;

    // The share key of a data row (0 = first data row): its Symbol "." Market.
    std::string row_key(int data_row) const;
    std::vector<std::string> row_keys() const;
    // Writes the Last Price and Last Update columns of every data row, one cell pair per row.
    void set_price_cells(const std::vector<std::pair<std::string, std::string>>& cells);
    // Writes the Last Price and Last Update columns of the rows named; rows outside the grid
    // are left out.
    void set_row_price_cells(const std::vector<grid_row_cells>& rows);

    // --- QAbstractTableModel ------------------------------------------------------------------
    int rowCount(const QModelIndex& parent = {}) const override;
    int columnCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation,
                        int role = Qt::DisplayRole) const override;

private:
    // Cell writes between two event-loop turns are announced together.
    void cells_changed();
    void announce_changes();

    std::vector<std::string> header_;
    std::vector<std::vector<std::string>> rows_;
    int columns_ = 0;
    bool change_pending_ = false;
};

// Paints every cell of the grid: a selected row navy with white bold text, any other row in
// the colour of the index group in its Subgroup column with black text.
class stocks_grid_delegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override;
};

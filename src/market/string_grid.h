#pragma once
// The little a table model needs of a grid of texts: its size and a cell setter. The main
// window's grid implements it over its Qt table; plain_string_grid keeps the cells in memory.
#include <string>
#include <vector>

class string_grid {
public:
    virtual ~string_grid() = default;
    virtual int row_count() const = 0;
    virtual int column_count() const = 0;
    // Growing keeps the existing cells; new cells are empty.
    virtual void set_row_count(int rows) = 0;
    virtual void set_column_count(int columns) = 0;
    virtual void set_cell(int column, int row, const std::string& text) = 0;
};

class plain_string_grid : public string_grid {
public:
    int row_count() const override { return static_cast<int>(cells_.size()); }
    int column_count() const override { return columns_; }
    void set_row_count(int rows) override
    {
        cells_.resize(rows < 0 ? 0 : static_cast<std::size_t>(rows),
                      std::vector<std::string>(static_cast<std::size_t>(columns_)));
    }
    void set_column_count(int columns) override
    {
        columns_ = columns < 0 ? 0 : columns;
        for (auto& row : cells_)
            row.resize(static_cast<std::size_t>(columns_));
    }
    // Cells outside the grid are ignored, as a grid control ignores them.
    void set_cell(int column, int row, const std::string& text) override
    {
        if (row >= 0 && row < row_count() && column >= 0 && column < columns_)
            cells_[static_cast<std::size_t>(row)][static_cast<std::size_t>(column)] = text;
    }
    const std::string& cell(int column, int row) const
    {
        return cells_.at(static_cast<std::size_t>(row)).at(static_cast<std::size_t>(column));
    }

private:
    std::vector<std::vector<std::string>> cells_;
    int columns_ = 0;
};

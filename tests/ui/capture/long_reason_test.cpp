// A failed read whose reason names a host longer than the status column's line, in the Data
// Capture window as narrow as it goes: as it comes up on an 800 x 600 screen, where the start-up
// view leaves it minimised at its least width.
#include <QApplication>
#include <QItemSelectionModel>
#include <QScreen>
#include <QTableWidget>
#include <QToolButton>
#include <cstdlib>
#include <memory>
#include <string>

#include "capture/web_price_source.h"
#include "capture_window_fixture.h"
#include "support/whole_cell_text.h"
#include "ui/capture/source_grid.h"

namespace capture_window_test {
namespace {

class LongReason : public capture_window_fixture {
protected:
    void TearDown() override
    {
        window.reset();
        capture_window_fixture::TearDown();
    }

    // The source's status, found by the end of its address.
    int row_of_quotes() const
    {
        for (int r = 0; r < window->DataSourceGrid->rowCount(); ++r)
            if (cell(r, 1).endsWith(QStringLiteral("/quotes")))
                return r;
        return -1;
    }
    QString status() const
    {
        const int row = row_of_quotes();
        return row < 0 ? QString() : cell(row, source_grid::column_count - 1);
    }
};

// The reason breaks inside the name and stands whole in its row, selected (bold) or not; the
// window keeps its width and grows taller within the screen for the row.
TEST_F(LongReason, AReasonNamingALongHostBreaksInsideItAndTheWindowKeepsItsWidth)
{
    const std::string host =
        "quotes" + std::string(54, 'q') + ".prices" + std::string(43, 'p') + ".localhost";
    ASSERT_EQ(host.size(), 120u);
    TDataReader& w = make_window();
    // Any name under .localhost is the loopback address, where nothing listens on port 1.
    w.capture().add_source(std::make_unique<web_price_source>(
        "<base_url> http://" + host + ":1/quotes </base_url> <stocks_group> FTSE_100 "
        "</stocks_group> <update_rate> 600 </update_rate> <start> 24 </start> <stop> 2376 "
        "</stop>",
        &w.capture().http()));
    w.FillSourceGrid();
    w.show();
    w.resize(w.minimumWidth(), w.minimumHeight());
    QApplication::processEvents();
    const int width = w.width();

    advance_seconds(610);
    w.StartBtn->click();
    ASSERT_TRUE(pump_until([&] { return status().startsWith("FAILED"); }))
        << status().toStdString();
    ASSERT_TRUE(stop_capture());
    QApplication::processEvents();
    EXPECT_TRUE(status().contains(QString::fromStdString(host))) << status().toStdString();
    source_grid& grid = *w.DataSourceGrid;
    const int row = row_of_quotes();
    for (const bool selected : {false, true}) {
        SCOPED_TRACE(selected ? "selected" : "not selected");
        if (selected)
            click_row(row);
        QApplication::processEvents();
        EXPECT_EQ(grid.selectionModel()->isRowSelected(row, QModelIndex()), selected);
        EXPECT_EQ(w.width(), width);
        EXPECT_TRUE(test_support::cell_text_stands_whole(grid, row, source_grid::column_count - 1));
        EXPECT_LE(w.frameGeometry().bottom(), w.screen()->availableGeometry().bottom());
    }
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(w.grab().save(QString::fromLocal8Bit(dir) + "/data_capture_long_host.png"));
    }
}

} // namespace
} // namespace capture_window_test

// The windows where the program's first view places them, on the screens a new user has:
// 800 x 600, 1024 x 768, 1280 x 1024 and 1600 x 1000. Each is filled with the longest texts it
// shows (a read's status in the Data Capture grid, a full movers list, a result not filed with
// the file it is kept in) and every text stands whole: within its cell, heading or box, or with
// a scroll bar where there is more than the room shows. With VELMORA_SCREENSHOT_DIR set, each
// window is saved there as a picture at each screen size.
#include <QApplication>
#include <QImage>
#include <QPainter>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextDocument>
#include <QTextEdit>
#include <algorithm>
#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/task_processor.h"
#include "longest_capture_rows.h"
#include "main_window_fixture.h"
#include "news/market_movers.h"
#include "support/whole_cell_text.h"
#include "ui/app/main_menu_items.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/capture/data_reader_window.h"
#include "ui/capture/source_grid.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/portfolio_window.h"

namespace {

const std::string view_shares =
    "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n"
    "VOD,LSE,FTSE_100,UK,Vodafone Group,VOD.LSE,VOD.L,VOD.L\n";

struct screen_case {
    const char* name;
    QRect area;
    // The windows that stand beside the main window; the others open minimised.
    std::vector<const char*> beside_main;
};

const screen_case screens[] = {
    // Too narrow for the Data Capture window or the Task Processor beside the main window,
    // too low for the Market Summary below it.
    {"800x600", QRect(0, 0, 800, 600), {}},
    {"1024x768", QRect(0, 0, 1024, 768), {"MarketSummary"}},
    {"1280x1024", QRect(0, 0, 1280, 1024),
     {"DataReader", "MarketSummary", "TaskProcessor", "PortfolioForm"}},
    {"1600x1000", QRect(0, 0, 1600, 1000),
     {"DataReader", "MarketSummary", "TaskProcessor", "PortfolioForm"}},
};

void save_picture(QWidget& window, const std::string& name)
{
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR"))
        window.grab().save(QString::fromLocal8Bit(dir) + "/" + QString::fromStdString(name) + ".png");
}

// The screen as the windows in view leave it, each drawn at its place.
void save_screen(const std::vector<const QWidget*>& placed, QRect area, const std::string& name)
{
    const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR");
    if (dir == nullptr)
        return;
    QImage screen(area.size(), QImage::Format_RGB32);
    screen.fill(Qt::darkGray);
    QPainter painter(&screen);
    for (const QWidget* window : placed)
        painter.drawPixmap(window->geometry().topLeft() - area.topLeft(),
                           const_cast<QWidget*>(window)->grab());
    painter.end();
    screen.save(QString::fromLocal8Bit(dir) + "/" + QString::fromStdString(name) + ".png");
}

class StartUpViewTexts : public test_support::main_window_fixture {
protected:
    void SetUp() override
    {
        main_window_fixture::SetUp();
        install.write_file("velmora.setup", " <region> UK </region>\n");
        rebuild_settings();
        // A source of each kind that reports counts, listed at start: the window opens as
        // wide as their rows ask. A misspelt block after them gives the longest status the
        // window writes: the file and the copy kept aside named, and the block.
        install.write_file("locale/UK/datasource.info",
                           test_support::counting_sources +
                               "\n<web_prices_source>\n <base_url> http://127.0.0.1:1/q "
                               "</base_url>\n</web_prices_source>\n");
    }

    // A full movers list, each text as long as such texts come.
    static std::vector<mover> full_movers()
    {
        const char* const groups[] = {"EUROSTOXX_50", "DOW_JONES", "FTSE_100", "NAS_100"};
        std::vector<mover> list;
        for (std::size_t i = 0; i < max_movers; ++i)
            list.emplace_back("SYM" + std::to_string(10 + i % 90), "LSE", groups[i % 4],
                              12345.67 - static_cast<double>(i),
                              (i % 2 == 0 ? -1 : 1) * (49.99 - 0.5 * static_cast<double>(i)));
        return list;
    }

    static task_failure kept_result(const std::string& install_dir)
    {
        const std::string kept = install_dir + "/analysers_not_filed/ST45363.3402777778.anl";
        return {"ST45363.3402777778", "VOD.LSE",
                "finished but not filed in the portfolio of alice: " + install_dir +
                    "/portfolio/alice.pfl cannot be rewritten: its folder " + install_dir +
                    "/portfolio is read-only; kept as " + kept +
                    " with its pictures beside it, which Import Analyzer takes once the "
                    "portfolio can be changed",
                kept};
    }
};

TEST_F(StartUpViewTexts, EveryWindowShowsItsTextsWholeWhereTheFirstViewPlacesIt)
{
    for (const screen_case& screen : screens) {
        SCOPED_TRACE(screen.name);
        TMain& main = start(view_shares, screen.area);
        main.show();
        QApplication::processEvents();
        const std::string shot = std::string("_") + screen.name;

        // Data Capture: every status whole, on as many lines as its row holds, selected or not.
        ASSERT_NE(main.windows().data_reader, nullptr);
        TDataReader& capture = *main.windows().data_reader;
        ASSERT_TRUE(capture.isVisible());
        source_grid& sources = *capture.DataSourceGrid;
        // The window keeps the width the view gave it: a long reason goes on over more lines.
        const int capture_width = capture.width();
        for (const int selected : {-1, 0}) {
            SCOPED_TRACE("capture, selected row " + std::to_string(selected) + ", window " +
                         std::to_string(capture.width()));
            sources.show_rows(test_support::longest_capture_rows());
            sources.show_chosen_row(selected);
            QApplication::processEvents();
            for (int c = 0; c < source_grid::column_count; ++c)
                EXPECT_TRUE(test_support::heading_whole(sources, c));
            for (int row = 0; row < sources.rowCount(); ++row)
                EXPECT_TRUE(test_support::cell_text_stands_whole(sources, row,
                                                                 source_grid::column_count - 1));
            EXPECT_EQ(capture.width(), capture_width);
        }
        const QString status = capture.StatusText->text();
        EXPECT_TRUE(status.startsWith("Sources not loaded: ") && status.contains(".bak"))
            << status.toStdString();
        EXPECT_TRUE(test_support::label_text_whole(*capture.StatusText));
        save_picture(capture, "startup_data_capture" + shot);

        // The Market Summary: every heading and mover whole, the rows below reached by the bar.
        ASSERT_NE(main.windows().market_summary, nullptr);
        TMarketSummary& summary = *main.windows().market_summary;
        ASSERT_TRUE(summary.isVisible());
        core->news().movers().replace(full_movers());
        summary.UpdateMoversTimerTimer();
        QApplication::processEvents();
        {
            SCOPED_TRACE("movers, window " + std::to_string(summary.width()) + " x " +
                         std::to_string(summary.height()));
            QTableWidget& movers = *summary.movers_grid();
            ASSERT_EQ(movers.rowCount(), static_cast<int>(max_movers));
            for (int c = 0; c < movers.columnCount(); ++c) {
                EXPECT_TRUE(test_support::heading_whole(movers, c));
                // The move is drawn bold with two decimals.
                for (int row = 0; row < movers.rowCount(); ++row)
                    EXPECT_TRUE(test_support::cell_whole(movers, row, c, c == 3, 2));
            }
            EXPECT_TRUE(test_support::every_row_reached(movers));
            // How to add a feed, on its lines, the file it names broken where the line ends.
            EXPECT_TRUE(test_support::label_text_whole(*summary.feed_hint()));
        }
        save_picture(summary, "startup_market_summary" + shot);

        // The Task Processor: a result not filed, said whole below the grid (or scrolled to),
        // and not as a failure.
        ASSERT_NE(main.windows().task_processor, nullptr);
        TTaskProcessor& tasks = *main.windows().task_processor;
        ASSERT_TRUE(tasks.isVisible());
        tasks.show_failures({kept_result(install.install_dir())});
        QApplication::processEvents();
        {
            SCOPED_TRACE("tasks, window " + std::to_string(tasks.width()) + " x " +
                         std::to_string(tasks.height()));
            QTextEdit& said = *tasks.FailureText;
            ASSERT_TRUE(said.isVisible());
            EXPECT_TRUE(said.toPlainText().startsWith(QStringLiteral("Not filed : ")));
            // The box within the window's client area, above its status bar.
            const QRect box(said.mapTo(&tasks, QPoint(0, 0)), said.size());
            EXPECT_GE(box.top(), 0);
            EXPECT_LE(box.bottom(), tasks.statusBar()->geometry().top());
            EXPECT_GE(said.height(), said.fontMetrics().lineSpacing() * 2);
            // Its lines within its width, and those below its foot reached by its bar.
            const QTextDocument& text = *said.document();
            EXPECT_LE(text.idealWidth(), said.viewport()->width());
            if (text.size().height() > said.viewport()->height()) {
                EXPECT_TRUE(said.verticalScrollBar()->isVisible());
                EXPECT_GT(said.verticalScrollBar()->maximum(), 0);
            }
            for (int c = 0; c < tasks.JobGrid->columnCount(); ++c)
                EXPECT_TRUE(test_support::heading_whole(*tasks.JobGrid, c));
        }
        save_picture(tasks, "startup_task_processor" + shot);

        // The windows grown for their texts stand side by side on the screen, none over
        // another's texts; those the screen has no room for are minimised.
        std::vector<const QWidget*> placed{&main};
        for (const QWidget* other : {static_cast<const QWidget*>(&capture),
                                     static_cast<const QWidget*>(&summary),
                                     static_cast<const QWidget*>(&tasks),
                                     static_cast<const QWidget*>(main.windows().portfolio)}) {
            const bool beside = std::any_of(
                screen.beside_main.begin(), screen.beside_main.end(),
                [other](const char* name) { return other->objectName() == QLatin1String(name); });
            EXPECT_TRUE(other->isVisible()) << other->objectName().toStdString();
            EXPECT_EQ(other->isMinimized(), !beside) << other->objectName().toStdString();
            if (!other->isMinimized())
                placed.push_back(other);
        }
        EXPECT_FALSE(main.isMinimized());
        for (std::size_t i = 0; i < placed.size(); ++i) {
            EXPECT_TRUE(screen.area.contains(placed[i]->frameGeometry()))
                << placed[i]->objectName().toStdString();
            for (std::size_t j = i + 1; j < placed.size(); ++j)
                EXPECT_FALSE(placed[i]->frameGeometry().intersects(placed[j]->frameGeometry()))
                    << placed[i]->objectName().toStdString() << " over "
                    << placed[j]->objectName().toStdString();
        }
        save_screen(placed, screen.area, "startup_screen" + shot);
        // A minimised window comes up through the System menu.
        if (capture.isMinimized()) {
            part(main, main_menu_item::DataCaptureMI)->trigger();
            EXPECT_FALSE(capture.isMinimized());
        }
        save_picture(main, "startup_main" + shot);
        end_window();
    }
}

// On a small screen the windows left out of the first view stay minimised at the next start,
// which the saved layout places, unless they were brought up before the program closed.
TEST_F(StartUpViewTexts, WindowsLeftOutStayMinimisedAtTheNextStartUnlessBroughtUp)
{
    const QRect small(0, 0, 800, 600);
    TMain& first = start(view_shares, small);
    first.show();
    QApplication::processEvents();
    ASSERT_TRUE(first.windows().task_processor->isMinimized());
    part(first, main_menu_item::TaskProcessorMI)->trigger();
    ASSERT_FALSE(first.windows().task_processor->isMinimized());
    part(first, main_menu_item::ShutdownMI)->trigger();
    ASSERT_TRUE(std::filesystem::exists(install.path("default.layout")));

    TMain& second = start(view_shares, small);
    second.show();
    QApplication::processEvents();
    EXPECT_FALSE(second.isMinimized());
    EXPECT_TRUE(second.windows().task_processor->isVisible());
    EXPECT_FALSE(second.windows().task_processor->isMinimized());
    for (const QWidget* left_out :
         {static_cast<const QWidget*>(second.windows().data_reader),
          static_cast<const QWidget*>(second.windows().market_summary),
          static_cast<const QWidget*>(second.windows().portfolio)}) {
        EXPECT_TRUE(left_out->isVisible()) << left_out->objectName().toStdString();
        EXPECT_TRUE(left_out->isMinimized()) << left_out->objectName().toStdString();
    }
}

} // namespace

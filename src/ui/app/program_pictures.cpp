#include "ui/app/program_pictures.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEventLoop>
#include <QLineEdit>
#include <QListWidget>
#include <QMainWindow>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTimer>

#include "analysis/analyzer.h"
#include "app/portfolio_services.h"
#include "context/program_context.h"
#include "equity/data_selection.h"
#include "portfolio/portfolio.h"
#include "runtime/page_opener.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/common/form_parts.h"
#include "ui/app/main_menu_items.h"
#include "ui/app/stock_chart_control.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/app/window_pictures.h"
#include "ui/archive/create_single_stock.h"
#include "ui/archive/data_import_window.h"
#include "ui/archive/multi_stock_create.h"
#include "ui/capture/data_reader_window.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/portfolio/trade_creator_window.h"
#include "ui/web_agents/help_search.h"

namespace {

// The menu item of the main window's form, chosen as the user chooses it.
void choose(QMainWindow& main, menu_item_name item)
{
    if (QAction* action = form_part<QAction>(main, item.qt()))
        action->trigger();
}

stocks_grid_model& grid_of(QMainWindow& main)
{
    return *form_part<stocks_grid_model>(main, QStringLiteral("StocksGridModel"));
}

// The portfolio window with the first user loaded: its trades, its analysers and its pop-up
// menu.
void save_portfolio_pictures(TPortfolioForm* portfolio_window)
{
    if (portfolio_window == nullptr)
        return;
    TPortfolioForm& form = *portfolio_window;
    form.show();
    form.CheckForPortfolioTimerTimer();
    const auto load_user = [&form](int row) {
        form.PfolioListBox->clearSelection();
        form.PfolioListBox->item(row)->setSelected(true);
        form.LoadPortfolioBtnClick();
    };
    if (form.PfolioListBox->count() > 0) {
        // A user whose file was read with losses, as the window tells of it.
        for (int row = 1; row < form.PfolioListBox->count(); ++row) {
            load_user(row);
            if (!form.core().notices().empty()) {
                save_window_picture(form, QStringLiteral("PortfolioForm_DamagedFile"));
                break;
            }
        }
        // The first user, as a user picks one from the list.
        load_user(0);
        save_window_picture(form, QStringLiteral("PortfolioForm_Trades"));
        // Its first trade inspected, as the grid's pop-up menu does it.
        if (form.InfoGrid->rowCount() > 0 && !form.core().cell(0, 1).empty()) {
            form.core().mouse_up(0, 1);
            form.InspectSelectedTradeMIClick();
            for (TTradeCreator* creator : form.findChildren<TTradeCreator*>()) {
                save_window_picture(*creator, QStringLiteral("TradeCreator_InspectTrade"));
                creator->close();  // deletes itself
            }
        }
        form.AnalysisBtnClick();
        save_window_picture(form, QStringLiteral("PortfolioForm_Analysis"));
        form.TradeHistoryBtnClick();
    }
    save_menu_picture(*form.PopupMenu, QStringLiteral("PortfolioForm_Popup"));
}

// Windows that place themselves where they open, each as the screen shows it; closed again
// afterwards.
void save_placement_pictures(pictured_program& program)
{
    QMainWindow& main = program.main_window();
    const long_lived_windows windows = program.windows();
    const auto picture_opened = [](const char* name, const std::function<void()>& open) {
        const QList<QWidget*> before = QApplication::topLevelWidgets();
        open();
        // The new windows mapped and painted before the screen is read.
        QEventLoop painted;
        QTimer::singleShot(300, &painted, &QEventLoop::quit);
        painted.exec();
        save_screen_picture(QString::fromLatin1(name));
        for (QWidget* window : QApplication::topLevelWidgets())
            if (window->isVisible() && !before.contains(window))
                window->close();
    };
    if (windows.portfolio != nullptr) {
        picture_opened("Screen_Portfolio_WhatIsThis",
                       [&windows] { windows.portfolio->WhatisthisMIClick(); });
        // Over the user the portfolio pictures left current.
        picture_opened("Screen_TradeCreator", [&windows] {
            windows.portfolio->TradeBtnClick();
            for (TTradeCreator* creator : windows.portfolio->findChildren<TTradeCreator*>())
                creator->WhatisthisMIClick();
        });
    }
    if (windows.task_processor != nullptr)
        picture_opened("Screen_TaskProcessor_WhatIsThis",
                       [&windows] { windows.task_processor->WhatisthisMIClick(); });
    if (windows.data_reader != nullptr)
        picture_opened("Screen_DataCapture_WhatIsThis",
                       [&windows] { windows.data_reader->WhatisthisMIClick(); });
    picture_opened("Screen_DatabaseQuery", [&main] { choose(main, main_menu_item::CreateQueryMI); });
    picture_opened("Screen_DataImport", [&main] { choose(main, main_menu_item::ImportDataMI); });
    // The grid's first share's chart with an explanation beside it and one in a corner.
    if (grid_of(main).rowCount() > 0)
        picture_opened("Screen_StockChart_Explanations", [&program, &main] {
            program.charts().open_stock_chart(&main, grid_of(main).row_key(0));
            for (TStockChart* chart : main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly)) {
                chart->menu_item(stock_chart_item::BenchmarkMI)->trigger();
                chart->menu_item(stock_chart_item::WhatisthisMI)->trigger();
            }
        });
}

// The web-agent windows: the batch downloader, the help search with a results window of a
// search for "chart", and the database query window.
void open_web_agent_windows_for_pictures(QMainWindow& main)
{
    choose(main, main_menu_item::BatchEODDownloaderMI);
    choose(main, main_menu_item::CreateQueryMI);
    choose(main, main_menu_item::SearchMI);
    const auto searches = main.findChildren<THelpSearch*>(Qt::FindDirectChildrenOnly);
    if (!searches.isEmpty()) {
        THelpSearch* dialog = searches.back();
        dialog->SearchTextEdit->setText(QStringLiteral("chart"));
        dialog->CheckBox1->setChecked(true);
        dialog->CheckBox2->setChecked(true);
        dialog->SearchLocalBtnClick();
    }
    // What a research command says on a desktop without a web browser.
    save_message_picture(QStringLiteral("PageNotOpened"),
                         page_not_opened_text("https://news.example/search?q=Vodafone"), true);
}

// The archive windows of System > Data Utilities.
void open_archive_windows_for_pictures(QMainWindow& main, program_context& context)
{
    choose(main, main_menu_item::ImportDataMI);
    // A spreadsheet's history with a cell left empty: what Merge says about it.
    const auto imports = main.findChildren<TDataImport*>(Qt::FindDirectChildrenOnly);
    if (!imports.isEmpty()) {
        TDataImport* import = imports.back();
        import->SymbolEdit->setText(QStringLiteral("VOD"));
        import->DataRichEdit->setPlainText(QStringLiteral("Date,Open,High,Low,Close,Volume\n"
                                                          "27/11/2006,10,11,9,10.5,1000\n"
                                                          "28/11/2006,12,,11,12.5,2000\n"
                                                          "Nov 29 2006,12,13,11,12.5,2000\n"));
        save_message_pictures(QStringLiteral("DataImport_Merge"), [import] { import->MergeBtnClick(); });
    }
    choose(main, main_menu_item::DataIntegrityMI);
    // Shown without their modality, so that the pictures of the others can still be taken.
    auto* single = new TCreateSingleStock(&main, context);
    single->setWindowModality(Qt::NonModal);
    single->show();
    // A share the share list does not hold: what Submit says about it.
    single->SymbolEdit->setText(QStringLiteral("NEWCO"));
    save_message_pictures(QStringLiteral("CreateSingleStock_Submit"),
                          [single] { single->SubmitBtnClick(); });
    auto* multi = new TMultiStockCreator(&main, context);
    multi->setWindowModality(Qt::NonModal);
    multi->show();
}

} // namespace

void save_menu_pictures(QMainWindow& main)
{
    const std::pair<menu_item_name, const char*> menus[] = {
        {main_menu_item::TutorialsMenu, "Main_menu_Tutorials"},
        {main_menu_item::SystemMenu, "Main_menu_System"},
        {main_menu_item::HelpMenu, "Main_menu_Help"},
        {main_menu_item::ResearchMenu, "Main_menu_Research"},
        {main_menu_item::StocksGridPopup, "Main_grid_popup"},
    };
    for (const auto& [menu, name] : menus)
        if (QMenu* found = form_part<QMenu>(main, menu.qt()))
            save_menu_picture(*found, QString::fromLatin1(name));
}

void save_program_pictures(pictured_program& program, std::function<void()> done)
{
    QMainWindow& main = program.main_window();
    // The windows where the start-up view put them, before anything else opens.
    save_screen_picture(QStringLiteral("Screen_FirstStart"));
    save_portfolio_pictures(program.windows().portfolio);
    save_visible_window_pictures(program.context());
    save_placement_pictures(program);
    if (TMarketSummary* summary = program.windows().market_summary)
        save_market_summary_pictures(*summary);
    save_menu_pictures(main);
    // The stock chart of the grid's first share, as "Show Chart" opens it.
    if (grid_of(main).rowCount() > 0) {
        program.select_grid_row(0);
        choose(main, main_menu_item::ShowChartPMI);
        for (TStockChart* chart : main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly)) {
            // Its technical-analysis chart, as the chart's Analysis menu opens it.
            chart->menu_item(stock_chart_item::ClassicalTAMI)->trigger();
            // The windows a selection on the chart opens, over the period it shows.
            const stock_chart& core = chart->core();
            const data_selection shown(core.get_view().left(), core.get_view().right(), "HOUR",
                                       core.get_equity(), core.get_region());
            analysis_windows::show_sample_windows(chart, shown, chart->core().get_colours());
        }
    }
    open_web_agent_windows_for_pictures(main);
    open_archive_windows_for_pictures(main, program.context());
    // The Trade Creator over the first portfolio holding an analyser, and the stock chart of
    // that analyser's share with the portfolio's overlays (current while the pictures last).
    portfolio* kept = nullptr;
    program.portfolio_map().with_map([&](held_portfolio_map& portfolios) {
        kept = portfolios.current();
        for (const std::string& name : portfolios.names()) {
            portfolio* book = portfolios.find(name);
            if (!book || book->get_analyzers().empty())
                continue;
            save_trade_creator_pictures(main, book, program.context());
            if (kept == nullptr)
                portfolios.set_current(book);
            const std::string key = book->get_analyzers().front()->get_target_key();
            program.charts().open_stock_chart(&main, key);
            const auto charts = main.findChildren<TStockChart*>(Qt::FindDirectChildrenOnly);
            for (auto it = charts.rbegin(); it != charts.rend(); ++it)
                if ((*it)->core().get_key() == key) {
                    (*it)->setObjectName(QStringLiteral("StockChartOverlays"));
                    break;
                }
            break;
        }
    });
    const long_lived_windows windows = program.windows();
    QTimer::singleShot(700, &main, [&program, &main, windows, kept, done = std::move(done)] {
        int count = 0;
        for (QWidget* child : main.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (!child->isWindow() || !child->isVisible() || qobject_cast<QMenu*>(child))
                continue;
            if (child == windows.market_summary)
                continue;
            save_child_window_pictures(*child);
            const QString name = child->objectName().isEmpty()
                                     ? QStringLiteral("Window%1").arg(++count)
                                     : child->objectName();
            save_window_picture(*child, name);
            if (auto* chart = qobject_cast<TStockChart*>(child)) {
                // The preset views, each fitted to the prices in its period.
                chart->menu_item(stock_chart_item::ZoomthisMonthMI)->trigger();
                save_window_picture(*chart, name + QStringLiteral("_LastMonth"));
                chart->menu_item(stock_chart_item::ZoomthisWeekMI)->trigger();
                save_window_picture(*chart, name + QStringLiteral("_LastWeek"));
                chart->menu_item(stock_chart_item::ZoomTodayMI)->trigger();
                save_window_picture(*chart, name + QStringLiteral("_Today"));
            }
            child->close();
        }
        program.ClearGridSelection();
        program.portfolio_map().with_map([kept](held_portfolio_map& portfolios) {
            portfolios.set_current(kept);
        });
        if (done)
            done();
    });
}

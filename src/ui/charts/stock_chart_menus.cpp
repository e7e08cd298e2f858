#include "ui/charts/stock_chart_menus.h"

#include <QAction>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>

#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"

namespace item = stock_chart_item;

stock_chart_menus::stock_chart_menus(TStockChart& chart) : QObject(&chart), chart_(chart)
{
    setObjectName(item::StockChartMenus.qt());
    build_display_menu();
    build_news_menu();
    build_analysis_menu();
    build_trading_menu();
    build_popup_menu();
}

// --- Display: the look of the chart, then its data, pictures and help ---------------------------

void stock_chart_menus::build_display_menu()
{
    QMenu* display = chart_.menuBar()->addMenu(QStringLiteral("Display"));
    display->setObjectName(item::DisplayMI.qt());
    display->setToolTip(QStringLiteral("Change the look of the chart"));
    QMenu* theme = display->addMenu(QStringLiteral("Colour Theme"));
    checkable_item(add_menu_item(theme, item::RedBlueMI, "Red-Blue",
        &chart_, &TStockChart::RedBlueClick), true);
    checkable_item(add_menu_item(theme, item::GreenBlackMI, "Green-Black",
        &chart_, &TStockChart::GreenBlackClick));
    checkable_item(add_menu_item(theme, item::FunkyMI, "Funky", &chart_, &TStockChart::FunkyClick));
    checkable_item(add_menu_item(theme, item::HiVisibilityMI, "Hi Visibility",
        &chart_, &TStockChart::HiVisibilityClick));
    hidden_item(checkable_item(add_menu_item(theme, item::PastelMI, "Pastel",
        &chart_, &TStockChart::PastelClick)));
    checkable_item(add_menu_item(display, item::PercentageAxisMI, "Percentage Axis",
        &chart_, &TStockChart::PercentageAxisMIClick))
        ->setToolTip(QStringLiteral("Price axis values relative to latest price"));
    checkable_item(add_menu_item(display, item::Inspector1MI, "Inspector ",
        &chart_, &TStockChart::Inspector1MIClick));
    hidden_item(
        checkable_item(add_menu_item(display, item::ShowEndOfDayMI, "Show End of Day")));
    QMenu* algorithm = display->addMenu(QStringLiteral("Drawing Algorithm"));
    algorithm->menuAction()->setVisible(false);
    checkable_item(add_menu_item(algorithm, item::SamplingMI, "Sampling",
        &chart_, &TStockChart::SamplingClick), true);
    hidden_item(checkable_item(add_menu_item(algorithm, item::SimpleMI, "Simple",
        &chart_, &TStockChart::SimpleClick)));
    checkable_item(add_menu_item(algorithm, item::CrossesOnlyMI, "Crosses Only",
        &chart_, &TStockChart::CrossesOnlyMIClick));
    QMenu* style = display->addMenu(QStringLiteral("Drawing Style"));
    style->menuAction()->setVisible(false);
    checkable_item(add_menu_item(style, item::BoxMI, "Box",
        &chart_, &TStockChart::BoxMIClick), true);
    checkable_item(add_menu_item(style, item::PointtoPointMI, "Point to Point",
        &chart_, &TStockChart::PointtoPointMIClick));
    QMenu* zoom = display->addMenu(QStringLiteral("Zoom Method"));
    zoom->menuAction()->setVisible(false);
    checkable_item(add_menu_item(zoom, item::BoxZoomMI, "Box",
        &chart_, &TStockChart::BoxZoomClick), true);
    checkable_item(add_menu_item(zoom, item::PointZoomMI, "Point",
        &chart_, &TStockChart::PointZoomClick));
    hidden_item(add_menu_item(display, item::AutoRangingMI, "Auto-Ranging",
        &chart_, &TStockChart::AutoRangingMIClick))
        ->setToolTip(QStringLiteral("Vertical range is set automatically"));
    QMenu* loading = display->addMenu(QStringLiteral("Data Loading"));
    loading->menuAction()->setVisible(false);
    checkable_item(add_menu_item(loading, item::ManualLoadMI, "Manual",
        &chart_, &TStockChart::ManualLoadMIClick), true);
    checkable_item(add_menu_item(loading, item::AutomaticLoadMI, "Automatic",
        &chart_, &TStockChart::AutomaticLoadMIClick));
    build_display_commands(display);
}

void stock_chart_menus::build_display_commands(QMenu* display)
{
    display->addSeparator();
    add_menu_item(display, item::CleanDataMI, "Clean Visible Data",
        &chart_, &TStockChart::CleanDataMIClick)
        ->setToolTip(QStringLiteral("Fix corrupted data values"));
    add_menu_item(display, item::MakeDeletionsMI, "Make Deletions",
        &chart_, &TStockChart::DeleteSelectionMIClick);
    add_menu_item(display, item::ImportCSVMI, "Download/Import CSV data",
        &chart_, &TStockChart::ImportCSVMIClick);
    add_menu_item(display, item::UpdateEODMI, "Update End-of-Day",
        &chart_, &TStockChart::UpdateEODMIClick);
    add_menu_item(display, item::ExportPricesMI, "Export Prices to File",
        &chart_, &TStockChart::ExportPricesToFileMIClick);
    add_menu_item(display, item::DownloadIntradayMI, "Download Intra-Day Prices from Web",
        &chart_, &TStockChart::DownloadIntraDayPricesfromWebMIClick);
    add_menu_item(display, item::ResetTSFileMI, "Reset default TS file",
        &chart_, &TStockChart::ResetdefaultTSfileMIClick);
    display->addSeparator();
    add_menu_item(display, item::SaveImageMI, "Save Image",
        &chart_, &TStockChart::SaveImageMIClick);
    add_menu_item(display, item::PrintChartMI, "Print Chart",
        &chart_, &TStockChart::PrintChartMIClick);
    display->addSeparator();
    add_menu_item(display, item::WhatisthisMI, "What is this?",
        &chart_, &TStockChart::WhatisthisMIClick);
    add_menu_item(display, item::HowtoUseMI, "How to Use", &chart_, &TStockChart::HowtoUseMIClick);
    display->addSeparator();
    add_menu_item(display, item::CloseMI, "Close Chart", &chart_, &TStockChart::CloseMIClick);
}

// --- News: only the automatic query and the explanation can be chosen ----------------------------

void stock_chart_menus::build_news_menu()
{
    QMenu* news = chart_.menuBar()->addMenu(QStringLiteral("News"));
    QMenu* search = news->addMenu(QStringLiteral("Search"));
    add_menu_item(search, item::AutoQueryMI, "Automatic Query",
        &chart_, &TStockChart::AutoQueryMIClick);
    disabled_item(add_menu_item(search, item::SearchBotMI, "Web Agent",
        &chart_, &TStockChart::SearchBotClick));
    disabled_item(add_menu_item(search, item::BuildNewsArchiveMI, "Build News Archive"));
    QMenu* articles = news->addMenu(QStringLiteral("Show News Articles"));
    articles->menuAction()->setEnabled(false);
    add_menu_item(articles, item::AllNewsMI, "All");
    articles->addSeparator();
    add_menu_item(articles, item::TodayNewsMI, "Today");
    add_menu_item(articles, item::LastWeekNewsMI, "Last Week");
    add_menu_item(articles, item::LastMonthNewsMI, "Last Month");
    articles->addSeparator();
    add_menu_item(articles, item::SelectArticlesMI, "Select Articles within Range");
    QMenu* annotate = news->addMenu(QStringLiteral("Annotate Chart"));
    annotate->menuAction()->setEnabled(false);
    annotate->menuAction()->setVisible(false);
    annotate->menuAction()->setToolTip(QStringLiteral("Show news events on the chart"));
    add_menu_item(annotate, item::ExplainAnnotateMI, "Explain");
    annotate->addSeparator();
    add_menu_item(annotate, item::TimeOfOccurrenceMI, "Time of Occurrence");
    add_menu_item(annotate, item::NewsEventStreamMI, "News Event Stream");
    hidden_item(add_menu_item(annotate, item::SymbolsMI, "Symbols"));
    news->addSeparator();
    add_menu_item(news, item::ExplainEventAnalysisMI, "Explain",
        &chart_, &TStockChart::ExplainEventAnalysisMIClick);
    disabled_item(add_menu_item(news, item::NewsEventAnalysisMI, "News Event Analysis"));
    hidden_item(
        disabled_item(add_menu_item(news, item::BuildNewsStatsMI, "Build News Stats")));
    news->addSeparator()->setVisible(false);
    QMenu* timeline = news->addMenu(QStringLiteral("TimeLine"));
    timeline->menuAction()->setEnabled(false);
    timeline->menuAction()->setVisible(false);
    add_menu_item(timeline, item::ImportTimeLineMI, "Import");
    timeline->addSeparator();
    add_menu_item(timeline, item::ClearTimeLineMI, "Clear");
}

// --- Analysis and Trading ------------------------------------------------------------------------

void stock_chart_menus::build_analysis_menu()
{
    QMenu* analysis = chart_.menuBar()->addMenu(QStringLiteral("Analysis"));
    add_menu_item(analysis, item::HowToMI, "How to Analyze the Chart",
        &chart_, &TStockChart::HowToMIClick);
    analysis->addSeparator();
    add_menu_item(analysis, item::SelectData_MI, "Select Price Data for Analysis",
        &chart_, &TStockChart::SelectData_MIClick);
    analysis->addSeparator();
    add_menu_item(analysis, item::ExplainSigProcMI, "Explain",
        &chart_, &TStockChart::ExplainSigProcMIClick);
    add_menu_item(analysis, item::HistogramMI, "Histogram of Movements",
        &chart_, &TStockChart::Histogram1Click);
    add_menu_item(analysis, item::ScatterChartMI, "Scatter Chart",
        &chart_, &TStockChart::ScatterChartMIClick);
    add_menu_item(analysis, item::MultiChartMI, "Multi Chart",
        &chart_, &TStockChart::MultiChart1Click);
    hidden_item(add_menu_item(analysis, item::AutocorrelationMI, "Autocorrelation"));
    add_menu_item(analysis, item::ClassicalTAMI, "Classical Technical Analysis",
        &chart_, &TStockChart::ClassicalTAMIClick);
    analysis->addSeparator();
    QMenu* monte_carlo =
        analysis->addMenu(QStringLiteral("Probabilistic Prediction (Monte-Carlo)"));
    add_menu_item(monte_carlo, item::ExplainMCMI, "Explain", &chart_, &TStockChart::ExplainMCClick);
    add_menu_item(monte_carlo, item::StochasticMI, "Random Walk",
        &chart_, &TStockChart::Stochastic1Click)
        ->setToolTip(QStringLiteral("Random walks"));
    monte_carlo->addSeparator();
    add_menu_item(monte_carlo, item::ExplainNNMI, "Explain",
        &chart_, &TStockChart::ExplainNNMIClick);
    add_menu_item(monte_carlo, item::RulesofThumbMI, "Rules of Thumb",
        &chart_, &TStockChart::RulesofThumbMIClick);
    add_menu_item(monte_carlo, item::BenchmarkMI, "Benchmark",
        &chart_, &TStockChart::BenchmarkMIClick);
    hidden_item(add_menu_item(monte_carlo, item::ARMAMI, "ARMA"));
    disabled_item(add_menu_item(monte_carlo, item::MLFFMI, "MultiLayer FeedForward"));
    disabled_item(add_menu_item(monte_carlo, item::RecurrentMI, "Recurrent"));
    disabled_item(add_menu_item(monte_carlo, item::SOMMI, "Self Organizing Map"));
    monte_carlo->addSeparator();
    disabled_item(add_menu_item(monte_carlo, item::BayesianMI, "Bayesian Correlator"));
    checkable_item(
        add_menu_item(analysis, item::ShowIsoContourMI, "Show Probability IsoContours",
            &chart_, &TStockChart::ShowIsoContourMIClick),
        true);
    checkable_item(
        add_menu_item(analysis, item::ShowHistogramMI, "Show Probability Heatmap",
            &chart_, &TStockChart::ShowHistogramMIClick), true);
    checkable_item(add_menu_item(analysis, item::TTOnlyMI, "Show Trading Time Only",
        &chart_, &TStockChart::TTOnlyMIClick), true);
    disabled_item(add_menu_item(analysis, item::AdvancedFilteringMI, 
                                "Advanced Filtering (FFT and wavelets)"));
    analysis->addSeparator();
    QMenu* fusion = analysis->addMenu(QStringLiteral("Data Fusion"));
    fusion->menuAction()->setEnabled(false);
    add_menu_item(fusion, item::ExplainFusionMI, "Explain");
    fusion->addSeparator();
    add_menu_item(fusion, item::WhatIfMI, "What If ... ?");
    add_menu_item(fusion, item::ShowGlyphMI, "Show Glyph");
    add_menu_item(fusion, item::ClearGlyphMI, "Clear Glyph");
    hidden_item(add_menu_item(fusion, item::FuzzyMI, "Fuzzy Expert System"));
}

void stock_chart_menus::build_trading_menu()
{
    QMenu* trading = chart_.menuBar()->addMenu(QStringLiteral("Trading"));
    add_menu_item(trading, item::DerivTutorialMI, "How to Trade",
        &chart_, &TStockChart::DerivTutorialMIClick);
    trading->addSeparator();
    add_menu_item(trading, item::CFD_MI, "CFD brokerage", &chart_, &TStockChart::CFD_MIClick);
    add_menu_item(trading, item::SpreadBetMI, "Spread Betting",
        &chart_, &TStockChart::SpreadBetMIClick);
    QMenu* options = trading->addMenu(QStringLiteral("Options"));
    checkable_item(add_menu_item(options, item::ExpiryDatesMI, "Expiry Dates",
        &chart_, &TStockChart::ExpiryDatesMIClick));
    add_menu_item(options, item::LiffePrices1MI, "Prices Table",
        &chart_, &TStockChart::LiffePrices1MIClick);
    trading->addSeparator();
    disabled_item(checkable_item(
        add_menu_item(trading, item::ShowRegionsMI, "Show Trading Alarm Regions",
            &chart_, &TStockChart::ShowRegionsMIClick)));
}

// --- The pop-up menu over the chart --------------------------------------------------------------

void stock_chart_menus::build_popup_menu()
{
    popup_ = new QMenu(&chart_);
    popup_->setObjectName(item::PopupMenu.qt());
    add_menu_item(popup_, item::ZoomOutMI, "Zoom Previous", &chart_, &TStockChart::ZoomOutMIClick);
    add_menu_item(popup_, item::ResetViewPMI, "Reset View",
        &chart_, &TStockChart::ResetViewPMIClick);
    popup_->addSeparator();
    add_menu_item(popup_, item::ZoomTodayMI, "Zoom - Today",
        &chart_, &TStockChart::ZoomTodayMIClick);
    add_menu_item(popup_, item::ZoomthisWeekMI, "Zoom - last Week",
        &chart_, &TStockChart::ZoomthisWeekMIClick);
    add_menu_item(popup_, item::ZoomthisMonthMI, "Zoom - last Month",
        &chart_, &TStockChart::ZoomthisMonthMIClick);
    popup_->addSeparator();
    add_menu_item(popup_, item::LoadMorePricesMI, "Load More Prices",
        &chart_, &TStockChart::LoadDataMIClick);
    add_menu_item(popup_, item::LoadAllPricesMI, "Load All Prices",
        &chart_, &TStockChart::LoadAllMIClick);
    popup_->addSeparator();
    add_menu_item(popup_, item::SelectDataMI, "Select Price Data for Analysis",
        &chart_, &TStockChart::SelectDataMIClick);
    disabled_item(
        add_menu_item(popup_, item::SelectNewsMI, "Select News Articles within Range"));
    popup_->addSeparator();
    disabled_item(
        add_menu_item(popup_, item::ShowNewsPositionMI, "Show News Position on Chart"));
    disabled_item(add_menu_item(popup_, item::ShowEventStreamMI, "Show Event Stream"));
    popup_->addSeparator();
}

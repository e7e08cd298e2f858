#include "ui/charts/stock_chart_menus.h"

#include <QAction>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>

#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"

namespace item = stock_chart_item;
using T = TStockChart;

void TStockChart::build_menus()
{
    popup_menu_ = &(new stock_chart_menus(*this))->popup();
}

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
    TStockChart* const chart = &chart_;
    QMenu* display = chart_.menuBar()->addMenu(QStringLiteral("Display"));
    display->setObjectName(item::DisplayMI.qt());
    display->setToolTip(QStringLiteral("Change the look of the chart"));
    QMenu* theme = display->addMenu(QStringLiteral("Colour Theme"));
    checkable_item(add_menu_item(theme, item::RedBlueMI, "Red-Blue",
                                 chart, &T::RedBlueClick), true);
    checkable_item(add_menu_item(theme, item::GreenBlackMI, "Green-Black",
                                 chart, &T::GreenBlackClick));
    checkable_item(add_menu_item(theme, item::FunkyMI, "Funky", chart, &T::FunkyClick));
    checkable_item(add_menu_item(theme, item::HiVisibilityMI, "Hi Visibility",
                                 chart, &T::HiVisibilityClick));
    hidden_item(checkable_item(add_menu_item(theme, item::PastelMI, "Pastel",
                                             chart, &T::PastelClick)));
    checkable_item(add_menu_item(display, item::PercentageAxisMI, "Percentage Axis",
                                 chart, &T::PercentageAxisMIClick))
        ->setToolTip(QStringLiteral("Price axis values relative to latest price"));
    checkable_item(add_menu_item(display, item::Inspector1MI, "Inspector ",
                                 chart, &T::Inspector1MIClick));
    hidden_item(
        checkable_item(add_menu_item(display, item::ShowEndOfDayMI, "Show End of Day")));
    QMenu* algorithm = display->addMenu(QStringLiteral("Drawing Algorithm"));
    algorithm->menuAction()->setVisible(false);
    checkable_item(add_menu_item(algorithm, item::SamplingMI, "Sampling",
                                 chart, &T::SamplingClick), true);
    hidden_item(checkable_item(add_menu_item(algorithm, item::SimpleMI, "Simple",
                                             chart, &T::SimpleClick)));
    checkable_item(add_menu_item(algorithm, item::CrossesOnlyMI, "Crosses Only",
                                 chart, &T::CrossesOnlyMIClick));
    QMenu* style = display->addMenu(QStringLiteral("Drawing Style"));
    style->menuAction()->setVisible(false);
    checkable_item(add_menu_item(style, item::BoxMI, "Box", chart, &T::BoxMIClick), true);
    checkable_item(add_menu_item(style, item::PointtoPointMI, "Point to Point",
                                 chart, &T::PointtoPointMIClick));
    QMenu* zoom = display->addMenu(QStringLiteral("Zoom Method"));
    zoom->menuAction()->setVisible(false);
    checkable_item(add_menu_item(zoom, item::BoxZoomMI, "Box", chart, &T::BoxZoomClick), true);
    checkable_item(add_menu_item(zoom, item::PointZoomMI, "Point", chart, &T::PointZoomClick));
    hidden_item(add_menu_item(display, item::AutoRangingMI, "Auto-Ranging",
                              chart, &T::AutoRangingMIClick))
        ->setToolTip(QStringLiteral("Vertical range is set automatically"));
    QMenu* loading = display->addMenu(QStringLiteral("Data Loading"));
    loading->menuAction()->setVisible(false);
    checkable_item(add_menu_item(loading, item::ManualLoadMI, "Manual",
                                 chart, &T::ManualLoadMIClick), true);
    checkable_item(add_menu_item(loading, item::AutomaticLoadMI, "Automatic",
                                 chart, &T::AutomaticLoadMIClick));
    build_display_commands(display);
}

void stock_chart_menus::build_display_commands(QMenu* display)
{
    TStockChart* const chart = &chart_;
    display->addSeparator();
    add_menu_item(display, item::CleanDataMI, "Clean Visible Data", chart, &T::CleanDataMIClick)
        ->setToolTip(QStringLiteral("Fix corrupted data values"));
    add_menu_item(display, item::MakeDeletionsMI, "Make Deletions",
                  chart, &T::DeleteSelectionMIClick);
    add_menu_item(display, item::ImportCSVMI, "Download/Import CSV data",
                  chart, &T::ImportCSVMIClick);
    add_menu_item(display, item::UpdateEODMI, "Update End-of-Day", chart, &T::UpdateEODMIClick);
    add_menu_item(display, item::ExportPricesMI, "Export Prices to File",
                  chart, &T::ExportPricesToFileMIClick);
    add_menu_item(display, item::DownloadIntradayMI, "Download Intra-Day Prices from Web",
                  chart, &T::DownloadIntraDayPricesfromWebMIClick);
    add_menu_item(display, item::ResetTSFileMI, "Reset default TS file",
                  chart, &T::ResetdefaultTSfileMIClick);
    display->addSeparator();
    add_menu_item(display, item::SaveImageMI, "Save Image", chart, &T::SaveImageMIClick);
    add_menu_item(display, item::PrintChartMI, "Print Chart", chart, &T::PrintChartMIClick);
    display->addSeparator();
    add_menu_item(display, item::WhatisthisMI, "What is this?", chart, &T::WhatisthisMIClick);
    add_menu_item(display, item::HowtoUseMI, "How to Use", chart, &T::HowtoUseMIClick);
    display->addSeparator();
    add_menu_item(display, item::CloseMI, "Close Chart", chart, &T::CloseMIClick);
}

// --- News: only the automatic query and the explanation can be chosen ----------------------------

void stock_chart_menus::build_news_menu()
{
    TStockChart* const chart = &chart_;
    QMenu* news = chart_.menuBar()->addMenu(QStringLiteral("News"));
    QMenu* search = news->addMenu(QStringLiteral("Search"));
    add_menu_item(search, item::AutoQueryMI, "Automatic Query", chart, &T::AutoQueryMIClick);
    disabled_item(add_menu_item(search, item::SearchBotMI, "Web Agent", chart, &T::SearchBotClick));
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
                  chart, &T::ExplainEventAnalysisMIClick);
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
    TStockChart* const chart = &chart_;
    QMenu* analysis = chart_.menuBar()->addMenu(QStringLiteral("Analysis"));
    add_menu_item(analysis, item::HowToMI, "How to Analyze the Chart", chart, &T::HowToMIClick);
    analysis->addSeparator();
    add_menu_item(analysis, item::SelectData_MI, "Select Price Data for Analysis",
                  chart, &T::SelectData_MIClick);
    analysis->addSeparator();
    add_menu_item(analysis, item::ExplainSigProcMI, "Explain", chart, &T::ExplainSigProcMIClick);
    add_menu_item(analysis, item::HistogramMI, "Histogram of Movements",
                  chart, &T::Histogram1Click);
    add_menu_item(analysis, item::ScatterChartMI, "Scatter Chart", chart, &T::ScatterChartMIClick);
    add_menu_item(analysis, item::MultiChartMI, "Multi Chart", chart, &T::MultiChart1Click);
    hidden_item(add_menu_item(analysis, item::AutocorrelationMI, "Autocorrelation"));
    add_menu_item(analysis, item::ClassicalTAMI, "Classical Technical Analysis",
                  chart, &T::ClassicalTAMIClick);
    analysis->addSeparator();
    QMenu* monte_carlo =
        analysis->addMenu(QStringLiteral("Probabilistic Prediction (Monte-Carlo)"));
    add_menu_item(monte_carlo, item::ExplainMCMI, "Explain", chart, &T::ExplainMCClick);
    add_menu_item(monte_carlo, item::StochasticMI, "Random Walk", chart, &T::Stochastic1Click)
        ->setToolTip(QStringLiteral("Random walks"));
    monte_carlo->addSeparator();
    add_menu_item(monte_carlo, item::ExplainNNMI, "Explain", chart, &T::ExplainNNMIClick);
    add_menu_item(monte_carlo, item::RulesofThumbMI, "Rules of Thumb",
                  chart, &T::RulesofThumbMIClick);
    add_menu_item(monte_carlo, item::BenchmarkMI, "Benchmark", chart, &T::BenchmarkMIClick);
    hidden_item(add_menu_item(monte_carlo, item::ARMAMI, "ARMA"));
    disabled_item(add_menu_item(monte_carlo, item::MLFFMI, "MultiLayer FeedForward"));
    disabled_item(add_menu_item(monte_carlo, item::RecurrentMI, "Recurrent"));
    disabled_item(add_menu_item(monte_carlo, item::SOMMI, "Self Organizing Map"));
    monte_carlo->addSeparator();
    disabled_item(add_menu_item(monte_carlo, item::BayesianMI, "Bayesian Correlator"));
    checkable_item(
        add_menu_item(analysis, item::ShowIsoContourMI, "Show Probability IsoContours",
                      chart, &T::ShowIsoContourMIClick),
        true);
    checkable_item(
        add_menu_item(analysis, item::ShowHistogramMI, "Show Probability Heatmap",
                      chart, &T::ShowHistogramMIClick), true);
    checkable_item(add_menu_item(analysis, item::TTOnlyMI, "Show Trading Time Only",
                                 chart, &T::TTOnlyMIClick), true);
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
    TStockChart* const chart = &chart_;
    QMenu* trading = chart_.menuBar()->addMenu(QStringLiteral("Trading"));
    add_menu_item(trading, item::DerivTutorialMI, "How to Trade", chart, &T::DerivTutorialMIClick);
    trading->addSeparator();
    add_menu_item(trading, item::CFD_MI, "CFD brokerage", chart, &T::CFD_MIClick);
    add_menu_item(trading, item::SpreadBetMI, "Spread Betting", chart, &T::SpreadBetMIClick);
    QMenu* options = trading->addMenu(QStringLiteral("Options"));
    checkable_item(add_menu_item(options, item::ExpiryDatesMI, "Expiry Dates",
                                 chart, &T::ExpiryDatesMIClick));
    add_menu_item(options, item::LiffePrices1MI, "Prices Table", chart, &T::LiffePrices1MIClick);
    trading->addSeparator();
    disabled_item(checkable_item(
        add_menu_item(trading, item::ShowRegionsMI, "Show Trading Alarm Regions",
                      chart, &T::ShowRegionsMIClick)));
}

// --- The pop-up menu over the chart --------------------------------------------------------------

void stock_chart_menus::build_popup_menu()
{
    TStockChart* const chart = &chart_;
    popup_ = new QMenu(&chart_);
    popup_->setObjectName(item::PopupMenu.qt());
    add_menu_item(popup_, item::ZoomOutMI, "Zoom Previous", chart, &T::ZoomOutMIClick);
    add_menu_item(popup_, item::ResetViewPMI, "Reset View", chart, &T::ResetViewPMIClick);
    popup_->addSeparator();
    add_menu_item(popup_, item::ZoomTodayMI, "Zoom - Today", chart, &T::ZoomTodayMIClick);
    add_menu_item(popup_, item::ZoomthisWeekMI, "Zoom - last Week", chart, &T::ZoomthisWeekMIClick);
    add_menu_item(popup_, item::ZoomthisMonthMI, "Zoom - last Month",
                  chart, &T::ZoomthisMonthMIClick);
    popup_->addSeparator();
    add_menu_item(popup_, item::LoadMorePricesMI, "Load More Prices", chart, &T::LoadDataMIClick);
    add_menu_item(popup_, item::LoadAllPricesMI, "Load All Prices", chart, &T::LoadAllMIClick);
    popup_->addSeparator();
    add_menu_item(popup_, item::SelectDataMI, "Select Price Data for Analysis",
                  chart, &T::SelectDataMIClick);
    disabled_item(
        add_menu_item(popup_, item::SelectNewsMI, "Select News Articles within Range"));
    popup_->addSeparator();
    disabled_item(
        add_menu_item(popup_, item::ShowNewsPositionMI, "Show News Position on Chart"));
    disabled_item(add_menu_item(popup_, item::ShowEventStreamMI, "Show Event Stream"));
    popup_->addSeparator();
}

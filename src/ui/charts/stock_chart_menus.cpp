#include "ui/charts/stock_chart_menus.h"

#include <QAction>
#include <QMenu>
#include <QMainWindow>
#include <QMenuBar>

#include "ui/charts/stock_chart_menu_items.h"

namespace item = stock_chart_item;

stock_chart_menus::stock_chart_menus(stock_chart_menus_host& host)
    : QObject(&host.frame()), host_(host)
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
    QMenu* display = host_.frame().menuBar()->addMenu(QStringLiteral("Display"));
    display->setObjectName(item::DisplayMI.qt());
    display->setToolTip(QStringLiteral("Change the look of the chart"));
    QMenu* theme = display->addMenu(QStringLiteral("Colour Theme"));
    checkable_item(add_menu_item(theme, item::RedBlueMI, "Red-Blue", host_), true);
    checkable_item(add_menu_item(theme, item::GreenBlackMI, "Green-Black", host_));
    checkable_item(add_menu_item(theme, item::FunkyMI, "Funky", host_));
    checkable_item(add_menu_item(theme, item::HiVisibilityMI, "Hi Visibility", host_));
    hidden_item(checkable_item(add_menu_item(theme, item::PastelMI, "Pastel", host_)));
    checkable_item(add_menu_item(display, item::PercentageAxisMI, "Percentage Axis", host_))
        ->setToolTip(QStringLiteral("Price axis values relative to latest price"));
    checkable_item(add_menu_item(display, item::Inspector1MI, "Inspector ", host_));
    hidden_item(
        checkable_item(add_menu_item(display, item::ShowEndOfDayMI, "Show End of Day", host_)));
    QMenu* algorithm = display->addMenu(QStringLiteral("Drawing Algorithm"));
    algorithm->menuAction()->setVisible(false);
    checkable_item(add_menu_item(algorithm, item::SamplingMI, "Sampling", host_), true);
    hidden_item(checkable_item(add_menu_item(algorithm, item::SimpleMI, "Simple", host_)));
    checkable_item(add_menu_item(algorithm, item::CrossesOnlyMI, "Crosses Only", host_));
    QMenu* style = display->addMenu(QStringLiteral("Drawing Style"));
    style->menuAction()->setVisible(false);
    checkable_item(add_menu_item(style, item::BoxMI, "Box", host_), true);
    checkable_item(add_menu_item(style, item::PointtoPointMI, "Point to Point", host_));
    QMenu* zoom = display->addMenu(QStringLiteral("Zoom Method"));
    zoom->menuAction()->setVisible(false);
    checkable_item(add_menu_item(zoom, item::BoxZoomMI, "Box", host_), true);
    checkable_item(add_menu_item(zoom, item::PointZoomMI, "Point", host_));
    hidden_item(add_menu_item(display, item::AutoRangingMI, "Auto-Ranging", host_))
        ->setToolTip(QStringLiteral("Vertical range is set automatically"));
    QMenu* loading = display->addMenu(QStringLiteral("Data Loading"));
    loading->menuAction()->setVisible(false);
    checkable_item(add_menu_item(loading, item::ManualLoadMI, "Manual", host_), true);
    checkable_item(add_menu_item(loading, item::AutomaticLoadMI, "Automatic", host_));
    build_display_commands(display);
}

void stock_chart_menus::build_display_commands(QMenu* display)
{
    display->addSeparator();
    add_menu_item(display, item::CleanDataMI, "Clean Visible Data", host_)
        ->setToolTip(QStringLiteral("Fix corrupted data values"));
    add_menu_item(display, item::MakeDeletionsMI, "Make Deletions", host_);
    add_menu_item(display, item::ImportCSVMI, "Download/Import CSV data", host_);
    add_menu_item(display, item::UpdateEODMI, "Update End-of-Day", host_);
    add_menu_item(display, item::ExportPricesMI, "Export Prices to File", host_);
    add_menu_item(display, item::DownloadIntradayMI, "Download Intra-Day Prices from Web", host_);
    add_menu_item(display, item::ResetTSFileMI, "Reset default TS file", host_);
    display->addSeparator();
    add_menu_item(display, item::SaveImageMI, "Save Image", host_);
    add_menu_item(display, item::PrintChartMI, "Print Chart", host_);
    display->addSeparator();
    add_menu_item(display, item::WhatisthisMI, "What is this?", host_);
    add_menu_item(display, item::HowtoUseMI, "How to Use", host_);
    display->addSeparator();
    add_menu_item(display, item::CloseMI, "Close Chart", host_);
}

// --- News: only the automatic query and the explanation can be chosen ----------------------------

void stock_chart_menus::build_news_menu()
{
    QMenu* news = host_.frame().menuBar()->addMenu(QStringLiteral("News"));
    QMenu* search = news->addMenu(QStringLiteral("Search"));
    add_menu_item(search, item::AutoQueryMI, "Automatic Query", host_);
    disabled_item(add_menu_item(search, item::SearchBotMI, "Web Agent", host_));
    disabled_item(add_menu_item(search, item::BuildNewsArchiveMI, "Build News Archive", host_));
    QMenu* articles = news->addMenu(QStringLiteral("Show News Articles"));
    articles->menuAction()->setEnabled(false);
    add_menu_item(articles, item::AllNewsMI, "All", host_);
    articles->addSeparator();
    add_menu_item(articles, item::TodayNewsMI, "Today", host_);
    add_menu_item(articles, item::LastWeekNewsMI, "Last Week", host_);
    add_menu_item(articles, item::LastMonthNewsMI, "Last Month", host_);
    articles->addSeparator();
    add_menu_item(articles, item::SelectArticlesMI, "Select Articles within Range", host_);
    QMenu* annotate = news->addMenu(QStringLiteral("Annotate Chart"));
    annotate->menuAction()->setEnabled(false);
    annotate->menuAction()->setVisible(false);
    annotate->menuAction()->setToolTip(QStringLiteral("Show news events on the chart"));
    add_menu_item(annotate, item::ExplainAnnotateMI, "Explain", host_);
    annotate->addSeparator();
    add_menu_item(annotate, item::TimeOfOccurrenceMI, "Time of Occurrence", host_);
    add_menu_item(annotate, item::NewsEventStreamMI, "News Event Stream", host_);
    hidden_item(add_menu_item(annotate, item::SymbolsMI, "Symbols", host_));
    news->addSeparator();
    add_menu_item(news, item::ExplainEventAnalysisMI, "Explain", host_);
    disabled_item(add_menu_item(news, item::NewsEventAnalysisMI, "News Event Analysis", host_));
    hidden_item(
        disabled_item(add_menu_item(news, item::BuildNewsStatsMI, "Build News Stats", host_)));
    news->addSeparator()->setVisible(false);
    QMenu* timeline = news->addMenu(QStringLiteral("TimeLine"));
    timeline->menuAction()->setEnabled(false);
    timeline->menuAction()->setVisible(false);
    add_menu_item(timeline, item::ImportTimeLineMI, "Import", host_);
    timeline->addSeparator();
    add_menu_item(timeline, item::ClearTimeLineMI, "Clear", host_);
}

// --- Analysis and Trading ------------------------------------------------------------------------

void stock_chart_menus::build_analysis_menu()
{
    QMenu* analysis = host_.frame().menuBar()->addMenu(QStringLiteral("Analysis"));
    add_menu_item(analysis, item::HowToMI, "How to Analyze the Chart", host_);
    analysis->addSeparator();
    add_menu_item(analysis, item::SelectData_MI, "Select Price Data for Analysis", host_);
    analysis->addSeparator();
    add_menu_item(analysis, item::ExplainSigProcMI, "Explain", host_);
    add_menu_item(analysis, item::HistogramMI, "Histogram of Movements", host_);
    add_menu_item(analysis, item::ScatterChartMI, "Scatter Chart", host_);
    add_menu_item(analysis, item::MultiChartMI, "Multi Chart", host_);
    hidden_item(add_menu_item(analysis, item::AutocorrelationMI, "Autocorrelation", host_));
    add_menu_item(analysis, item::ClassicalTAMI, "Classical Technical Analysis", host_);
    analysis->addSeparator();
    QMenu* monte_carlo =
        analysis->addMenu(QStringLiteral("Probabilistic Prediction (Monte-Carlo)"));
    add_menu_item(monte_carlo, item::ExplainMCMI, "Explain", host_);
    add_menu_item(monte_carlo, item::StochasticMI, "Random Walk", host_)
        ->setToolTip(QStringLiteral("Random walks"));
    monte_carlo->addSeparator();
    add_menu_item(monte_carlo, item::ExplainNNMI, "Explain", host_);
    add_menu_item(monte_carlo, item::RulesofThumbMI, "Rules of Thumb", host_);
    add_menu_item(monte_carlo, item::BenchmarkMI, "Benchmark", host_);
    hidden_item(add_menu_item(monte_carlo, item::ARMAMI, "ARMA", host_));
    disabled_item(add_menu_item(monte_carlo, item::MLFFMI, "MultiLayer FeedForward", host_));
    disabled_item(add_menu_item(monte_carlo, item::RecurrentMI, "Recurrent", host_));
    disabled_item(add_menu_item(monte_carlo, item::SOMMI, "Self Organizing Map", host_));
    monte_carlo->addSeparator();
    disabled_item(add_menu_item(monte_carlo, item::BayesianMI, "Bayesian Correlator", host_));
    checkable_item(
        add_menu_item(analysis, item::ShowIsoContourMI, "Show Probability IsoContours", host_),
        true);
    checkable_item(
        add_menu_item(analysis, item::ShowHistogramMI, "Show Probability Heatmap", host_), true);
    checkable_item(add_menu_item(analysis, item::TTOnlyMI, "Show Trading Time Only", host_), true);
    disabled_item(add_menu_item(analysis, item::AdvancedFilteringMI,
                                "Advanced Filtering (FFT and wavelets)", host_));
    analysis->addSeparator();
    QMenu* fusion = analysis->addMenu(QStringLiteral("Data Fusion"));
    fusion->menuAction()->setEnabled(false);
    add_menu_item(fusion, item::ExplainFusionMI, "Explain", host_);
    fusion->addSeparator();
    add_menu_item(fusion, item::WhatIfMI, "What If ... ?", host_);
    add_menu_item(fusion, item::ShowGlyphMI, "Show Glyph", host_);
    add_menu_item(fusion, item::ClearGlyphMI, "Clear Glyph", host_);
    hidden_item(add_menu_item(fusion, item::FuzzyMI, "Fuzzy Expert System", host_));
}

void stock_chart_menus::build_trading_menu()
{
    QMenu* trading = host_.frame().menuBar()->addMenu(QStringLiteral("Trading"));
    add_menu_item(trading, item::DerivTutorialMI, "How to Trade", host_);
    trading->addSeparator();
    add_menu_item(trading, item::CFD_MI, "CFD brokerage", host_);
    add_menu_item(trading, item::SpreadBetMI, "Spread Betting", host_);
    QMenu* options = trading->addMenu(QStringLiteral("Options"));
    checkable_item(add_menu_item(options, item::ExpiryDatesMI, "Expiry Dates", host_));
    add_menu_item(options, item::LiffePrices1MI, "Prices Table", host_);
    trading->addSeparator();
    disabled_item(checkable_item(
        add_menu_item(trading, item::ShowRegionsMI, "Show Trading Alarm Regions", host_)));
}

// --- The pop-up menu over the chart --------------------------------------------------------------

void stock_chart_menus::build_popup_menu()
{
    popup_ = new QMenu(&host_.frame());
    popup_->setObjectName(item::PopupMenu.qt());
    add_menu_item(popup_, item::ZoomOutMI, "Zoom Previous", host_);
    add_menu_item(popup_, item::ResetViewPMI, "Reset View", host_);
    popup_->addSeparator();
    add_menu_item(popup_, item::ZoomTodayMI, "Zoom - Today", host_);
    add_menu_item(popup_, item::ZoomthisWeekMI, "Zoom - last Week", host_);
    add_menu_item(popup_, item::ZoomthisMonthMI, "Zoom - last Month", host_);
    popup_->addSeparator();
    add_menu_item(popup_, item::LoadMorePricesMI, "Load More Prices", host_);
    add_menu_item(popup_, item::LoadAllPricesMI, "Load All Prices", host_);
    popup_->addSeparator();
    add_menu_item(popup_, item::SelectDataMI, "Select Price Data for Analysis", host_);
    disabled_item(
        add_menu_item(popup_, item::SelectNewsMI, "Select News Articles within Range", host_));
    popup_->addSeparator();
    disabled_item(
        add_menu_item(popup_, item::ShowNewsPositionMI, "Show News Position on Chart", host_));
    disabled_item(add_menu_item(popup_, item::ShowEventStreamMI, "Show Event Stream", host_));
    popup_->addSeparator();
}

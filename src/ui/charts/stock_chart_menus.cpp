#include "ui/charts/stock_chart_menus.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>

#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"

namespace item = stock_chart_item;

namespace {

QAction* checkable_item(QAction* a, bool checked = false)
{
    a->setCheckable(true);
    a->setChecked(checked);
    return a;
}

QAction* hidden_item(QAction* a)
{
    a->setVisible(false);
    return a;
}

QAction* disabled_item(QAction* a)
{
    a->setEnabled(false);
    return a;
}

} // namespace

stock_chart_menus::stock_chart_menus(TStockChart& window) : QObject(&window), window_(window)
{
    setObjectName(QString::fromLatin1(item::StockChartMenus));
    build_display_menu();
    build_news_menu();
    build_analysis_menu();
    build_trading_menu();
    build_popup_menu();
}

QAction* stock_chart_menus::add_item(QMenu* menu, const char* name, const QString& text,
                                     command handler)
{
    auto* action = menu->addAction(text);
    action->setObjectName(QString::fromLatin1(name));
    if (handler)
        connect(action, &QAction::triggered, &window_, handler);
    return action;
}

// --- Display: the look of the chart, then its data, pictures and help ---------------------------

void stock_chart_menus::build_display_menu()
{
    QMenu* display = window_.menuBar()->addMenu(QStringLiteral("Display"));
    display->setObjectName(QString::fromLatin1(item::DisplayMI));
    display->setToolTip(QStringLiteral("Change the look of the chart"));
    QMenu* theme = display->addMenu(QStringLiteral("Colour Theme"));
    checkable_item(add_item(theme, item::RedBlueMI, "Red-Blue", &TStockChart::RedBlueClick), true);
    checkable_item(add_item(theme, item::GreenBlackMI, "Green-Black",
                            &TStockChart::GreenBlackClick));
    checkable_item(add_item(theme, item::FunkyMI, "Funky", &TStockChart::FunkyClick));
    checkable_item(
        add_item(theme, item::HiVisibilityMI, "Hi Visibility", &TStockChart::HiVisibilityClick));
    hidden_item(checkable_item(add_item(theme, item::PastelMI, "Pastel",
                                        &TStockChart::PastelClick)));
    checkable_item(add_item(display, item::PercentageAxisMI, "Percentage Axis",
                            &TStockChart::PercentageAxisMIClick))
        ->setToolTip(QStringLiteral("Price axis values relative to latest price"));
    checkable_item(
        add_item(display, item::Inspector1MI, "Inspector ", &TStockChart::Inspector1MIClick));
    hidden_item(checkable_item(add_item(display, item::ShowEndOfDayMI, "Show End of Day")));
    QMenu* algorithm = display->addMenu(QStringLiteral("Drawing Algorithm"));
    algorithm->menuAction()->setVisible(false);
    checkable_item(add_item(algorithm, item::SamplingMI, "Sampling", &TStockChart::SamplingClick),
                   true);
    hidden_item(
        checkable_item(add_item(algorithm, item::SimpleMI, "Simple", &TStockChart::SimpleClick)));
    checkable_item(
        add_item(algorithm, item::CrossesOnlyMI, "Crosses Only", &TStockChart::CrossesOnlyMIClick));
    QMenu* style = display->addMenu(QStringLiteral("Drawing Style"));
    style->menuAction()->setVisible(false);
    checkable_item(add_item(style, item::BoxMI, "Box", &TStockChart::BoxMIClick), true);
    checkable_item(
        add_item(style, item::PointtoPointMI, "Point to Point", &TStockChart::PointtoPointMIClick));
    QMenu* zoom = display->addMenu(QStringLiteral("Zoom Method"));
    zoom->menuAction()->setVisible(false);
    checkable_item(add_item(zoom, item::BoxZoomMI, "Box", &TStockChart::BoxZoomClick), true);
    checkable_item(add_item(zoom, item::PointZoomMI, "Point", &TStockChart::PointZoomClick));
    hidden_item(
        add_item(display, item::AutoRangingMI, "Auto-Ranging", &TStockChart::AutoRangingMIClick))
        ->setToolTip(QStringLiteral("Vertical range is set automatically"));
    QMenu* loading = display->addMenu(QStringLiteral("Data Loading"));
    loading->menuAction()->setVisible(false);
    checkable_item(add_item(loading, item::ManualLoadMI, "Manual", &TStockChart::ManualLoadMIClick),
                   true);
    checkable_item(
        add_item(loading, item::AutomaticLoadMI, "Automatic", &TStockChart::AutomaticLoadMIClick));
    build_display_commands(display);
}

void stock_chart_menus::build_display_commands(QMenu* display)
{
    display->addSeparator();
    add_item(display, item::CleanDataMI, "Clean Visible Data", &TStockChart::CleanDataMIClick)
        ->setToolTip(QStringLiteral("Fix corrupted data values"));
    add_item(display, item::MakeDeletionsMI, "Make Deletions",
             &TStockChart::DeleteSelectionMIClick);
    add_item(display, item::ImportCSVMI, "Download/Import CSV data",
             &TStockChart::ImportCSVMIClick);
    add_item(display, item::UpdateEODMI, "Update End-of-Day", &TStockChart::UpdateEODMIClick);
    add_item(display, item::ExportPricesMI, "Export Prices to File",
             &TStockChart::ExportPricesToFileMIClick);
    add_item(display, item::DownloadIntradayMI, "Download Intra-Day Prices from Web",
             &TStockChart::DownloadIntraDayPricesfromWebMIClick);
    add_item(display, item::ResetTSFileMI, "Reset default TS file",
             &TStockChart::ResetdefaultTSfileMIClick);
    display->addSeparator();
    add_item(display, item::SaveImageMI, "Save Image", &TStockChart::SaveImageMIClick);
    add_item(display, item::PrintChartMI, "Print Chart", &TStockChart::PrintChartMIClick);
    display->addSeparator();
    add_item(display, item::WhatisthisMI, "What is this?", &TStockChart::WhatisthisMIClick);
    add_item(display, item::HowtoUseMI, "How to Use", &TStockChart::HowtoUseMIClick);
    display->addSeparator();
    add_item(display, item::CloseMI, "Close Chart", &TStockChart::CloseMIClick);
}

// --- News: only the automatic query and the explanation can be chosen ----------------------------

void stock_chart_menus::build_news_menu()
{
    QMenu* news = window_.menuBar()->addMenu(QStringLiteral("News"));
    QMenu* search = news->addMenu(QStringLiteral("Search"));
    add_item(search, item::AutoQueryMI, "Automatic Query", &TStockChart::AutoQueryMIClick);
    disabled_item(add_item(search, item::SearchBotMI, "Web Agent", &TStockChart::SearchBotClick));
    disabled_item(add_item(search, item::BuildNewsArchiveMI, "Build News Archive"));
    QMenu* articles = news->addMenu(QStringLiteral("Show News Articles"));
    articles->menuAction()->setEnabled(false);
    add_item(articles, item::AllNewsMI, "All");
    articles->addSeparator();
    add_item(articles, item::TodayNewsMI, "Today");
    add_item(articles, item::LastWeekNewsMI, "Last Week");
    add_item(articles, item::LastMonthNewsMI, "Last Month");
    articles->addSeparator();
    add_item(articles, item::SelectArticlesMI, "Select Articles within Range");
    QMenu* annotate = news->addMenu(QStringLiteral("Annotate Chart"));
    annotate->menuAction()->setEnabled(false);
    annotate->menuAction()->setVisible(false);
    annotate->menuAction()->setToolTip(QStringLiteral("Show news events on the chart"));
    add_item(annotate, item::ExplainAnnotateMI, "Explain");
    annotate->addSeparator();
    add_item(annotate, item::TimeOfOccurrenceMI, "Time of Occurrence");
    add_item(annotate, item::NewsEventStreamMI, "News Event Stream");
    hidden_item(add_item(annotate, item::SymbolsMI, "Symbols"));
    news->addSeparator();
    add_item(news, item::ExplainEventAnalysisMI, "Explain",
             &TStockChart::ExplainEventAnalysisMIClick);
    disabled_item(add_item(news, item::NewsEventAnalysisMI, "News Event Analysis"));
    hidden_item(disabled_item(add_item(news, item::BuildNewsStatsMI, "Build News Stats")));
    news->addSeparator()->setVisible(false);
    QMenu* timeline = news->addMenu(QStringLiteral("TimeLine"));
    timeline->menuAction()->setEnabled(false);
    timeline->menuAction()->setVisible(false);
    add_item(timeline, item::ImportTimeLineMI, "Import");
    timeline->addSeparator();
    add_item(timeline, item::ClearTimeLineMI, "Clear");
}

// --- Analysis and Trading ------------------------------------------------------------------------

void stock_chart_menus::build_analysis_menu()
{
    QMenu* analysis = window_.menuBar()->addMenu(QStringLiteral("Analysis"));
    add_item(analysis, item::HowToMI, "How to Analyze the Chart", &TStockChart::HowToMIClick);
    analysis->addSeparator();
    add_item(analysis, item::SelectData_MI, "Select Price Data for Analysis",
             &TStockChart::SelectData_MIClick);
    analysis->addSeparator();
    add_item(analysis, item::ExplainSigProcMI, "Explain", &TStockChart::ExplainSigProcMIClick);
    add_item(analysis, item::HistogramMI, "Histogram of Movements", &TStockChart::Histogram1Click);
    add_item(analysis, item::ScatterChartMI, "Scatter Chart", &TStockChart::ScatterChartMIClick);
    add_item(analysis, item::MultiChartMI, "Multi Chart", &TStockChart::MultiChart1Click);
    hidden_item(add_item(analysis, item::AutocorrelationMI, "Autocorrelation"));
    add_item(analysis, item::ClassicalTAMI, "Classical Technical Analysis",
             &TStockChart::ClassicalTAMIClick);
    analysis->addSeparator();
    QMenu* monte_carlo =
        analysis->addMenu(QStringLiteral("Probabilistic Prediction (Monte-Carlo)"));
    add_item(monte_carlo, item::ExplainMCMI, "Explain", &TStockChart::ExplainMCClick);
    add_item(monte_carlo, item::StochasticMI, "Random Walk", &TStockChart::Stochastic1Click)
        ->setToolTip(QStringLiteral("Random walks"));
    monte_carlo->addSeparator();
    add_item(monte_carlo, item::ExplainNNMI, "Explain", &TStockChart::ExplainNNMIClick);
    add_item(monte_carlo, item::RulesofThumbMI, "Rules of Thumb",
             &TStockChart::RulesofThumbMIClick);
    add_item(monte_carlo, item::BenchmarkMI, "Benchmark", &TStockChart::BenchmarkMIClick);
    hidden_item(add_item(monte_carlo, item::ARMAMI, "ARMA"));
    disabled_item(add_item(monte_carlo, item::MLFFMI, "MultiLayer FeedForward"));
    disabled_item(add_item(monte_carlo, item::RecurrentMI, "Recurrent"));
    disabled_item(add_item(monte_carlo, item::SOMMI, "Self Organizing Map"));
    monte_carlo->addSeparator();
    disabled_item(add_item(monte_carlo, item::BayesianMI, "Bayesian Correlator"));
    checkable_item(add_item(analysis, item::ShowIsoContourMI, "Show Probability IsoContours",
                            &TStockChart::ShowIsoContourMIClick),
                   true);
    checkable_item(add_item(analysis, item::ShowHistogramMI, "Show Probability Heatmap",
                            &TStockChart::ShowHistogramMIClick),
                   true);
    checkable_item(
        add_item(analysis, item::TTOnlyMI, "Show Trading Time Only", &TStockChart::TTOnlyMIClick),
        true);
    disabled_item(
        add_item(analysis, item::AdvancedFilteringMI, "Advanced Filtering (FFT and wavelets)"));
    analysis->addSeparator();
    QMenu* fusion = analysis->addMenu(QStringLiteral("Data Fusion"));
    fusion->menuAction()->setEnabled(false);
    add_item(fusion, item::ExplainFusionMI, "Explain");
    fusion->addSeparator();
    add_item(fusion, item::WhatIfMI, "What If ... ?");
    add_item(fusion, item::ShowGlyphMI, "Show Glyph");
    add_item(fusion, item::ClearGlyphMI, "Clear Glyph");
    hidden_item(add_item(fusion, item::FuzzyMI, "Fuzzy Expert System"));
}

void stock_chart_menus::build_trading_menu()
{
    QMenu* trading = window_.menuBar()->addMenu(QStringLiteral("Trading"));
    add_item(trading, item::DerivTutorialMI, "How to Trade", &TStockChart::DerivTutorialMIClick);
    trading->addSeparator();
    add_item(trading, item::CFD_MI, "CFD brokerage", &TStockChart::CFD_MIClick);
    add_item(trading, item::SpreadBetMI, "Spread Betting", &TStockChart::SpreadBetMIClick);
    QMenu* options = trading->addMenu(QStringLiteral("Options"));
    checkable_item(
        add_item(options, item::ExpiryDatesMI, "Expiry Dates", &TStockChart::ExpiryDatesMIClick));
    add_item(options, item::LiffePrices1MI, "Prices Table", &TStockChart::LiffePrices1MIClick);
    trading->addSeparator();
    disabled_item(checkable_item(add_item(trading, item::ShowRegionsMI,
                                          "Show Trading Alarm Regions",
                                          &TStockChart::ShowRegionsMIClick)));
}

// --- The pop-up menu over the chart --------------------------------------------------------------

void stock_chart_menus::build_popup_menu()
{
    popup_ = new QMenu(&window_);
    popup_->setObjectName(QString::fromLatin1(item::PopupMenu));
    add_item(popup_, item::ZoomOutMI, "Zoom Previous", &TStockChart::ZoomOutMIClick);
    add_item(popup_, item::ResetViewPMI, "Reset View", &TStockChart::ResetViewPMIClick);
    popup_->addSeparator();
    add_item(popup_, item::ZoomTodayMI, "Zoom - Today", &TStockChart::ZoomTodayMIClick);
    add_item(popup_, item::ZoomthisWeekMI, "Zoom - last Week", &TStockChart::ZoomthisWeekMIClick);
    add_item(popup_, item::ZoomthisMonthMI, "Zoom - last Month",
             &TStockChart::ZoomthisMonthMIClick);
    popup_->addSeparator();
    add_item(popup_, item::LoadMorePricesMI, "Load More Prices", &TStockChart::LoadDataMIClick);
    add_item(popup_, item::LoadAllPricesMI, "Load All Prices", &TStockChart::LoadAllMIClick);
    popup_->addSeparator();
    add_item(popup_, item::SelectDataMI, "Select Price Data for Analysis",
             &TStockChart::SelectDataMIClick);
    disabled_item(add_item(popup_, item::SelectNewsMI, "Select News Articles within Range"));
    popup_->addSeparator();
    disabled_item(add_item(popup_, item::ShowNewsPositionMI, "Show News Position on Chart"));
    disabled_item(add_item(popup_, item::ShowEventStreamMI, "Show Event Stream"));
    popup_->addSeparator();
}

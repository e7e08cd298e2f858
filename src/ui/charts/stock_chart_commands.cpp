// The stock chart window's commands by the names of the menu items that run them.
#include <algorithm>
#include <iterator>
#include <utility>

#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"

namespace items = stock_chart_item;

std::function<void()> TStockChart::command(menu_item_name item)
{
    using handler = void (TStockChart::*)();
    static constexpr std::pair<menu_item_name, handler> commands[] = {
        {items::RedBlueMI, &TStockChart::RedBlueClick},
        {items::GreenBlackMI, &TStockChart::GreenBlackClick},
        {items::FunkyMI, &TStockChart::FunkyClick},
        {items::HiVisibilityMI, &TStockChart::HiVisibilityClick},
        {items::PastelMI, &TStockChart::PastelClick},
        {items::PercentageAxisMI, &TStockChart::PercentageAxisMIClick},
        {items::Inspector1MI, &TStockChart::Inspector1MIClick},
        {items::SamplingMI, &TStockChart::SamplingClick},
        {items::SimpleMI, &TStockChart::SimpleClick},
        {items::CrossesOnlyMI, &TStockChart::CrossesOnlyMIClick},
        {items::BoxMI, &TStockChart::BoxMIClick},
        {items::PointtoPointMI, &TStockChart::PointtoPointMIClick},
        {items::BoxZoomMI, &TStockChart::BoxZoomClick},
        {items::PointZoomMI, &TStockChart::PointZoomClick},
        {items::AutoRangingMI, &TStockChart::AutoRangingMIClick},
        {items::ManualLoadMI, &TStockChart::ManualLoadMIClick},
        {items::AutomaticLoadMI, &TStockChart::AutomaticLoadMIClick},
        {items::CleanDataMI, &TStockChart::CleanDataMIClick},
        {items::MakeDeletionsMI, &TStockChart::DeleteSelectionMIClick},
        {items::ImportCSVMI, &TStockChart::ImportCSVMIClick},
        {items::UpdateEODMI, &TStockChart::UpdateEODMIClick},
        {items::ExportPricesMI, &TStockChart::ExportPricesToFileMIClick},
        {items::DownloadIntradayMI, &TStockChart::DownloadIntraDayPricesfromWebMIClick},
        {items::ResetTSFileMI, &TStockChart::ResetdefaultTSfileMIClick},
        {items::SaveImageMI, &TStockChart::SaveImageMIClick},
        {items::PrintChartMI, &TStockChart::PrintChartMIClick},
        {items::WhatisthisMI, &TStockChart::WhatisthisMIClick},
        {items::HowtoUseMI, &TStockChart::HowtoUseMIClick},
        {items::CloseMI, &TStockChart::CloseMIClick},
        {items::AutoQueryMI, &TStockChart::AutoQueryMIClick},
        {items::SearchBotMI, &TStockChart::SearchBotClick},
        {items::ExplainEventAnalysisMI, &TStockChart::ExplainEventAnalysisMIClick},
        {items::HowToMI, &TStockChart::HowToMIClick},
        {items::SelectData_MI, &TStockChart::SelectData_MIClick},
        {items::ExplainSigProcMI, &TStockChart::ExplainSigProcMIClick},
        {items::HistogramMI, &TStockChart::Histogram1Click},
        {items::ScatterChartMI, &TStockChart::ScatterChartMIClick},
        {items::MultiChartMI, &TStockChart::MultiChart1Click},
        {items::ClassicalTAMI, &TStockChart::ClassicalTAMIClick},
        {items::ExplainMCMI, &TStockChart::ExplainMCClick},
        {items::StochasticMI, &TStockChart::Stochastic1Click},
        {items::ExplainNNMI, &TStockChart::ExplainNNMIClick},
        {items::RulesofThumbMI, &TStockChart::RulesofThumbMIClick},
        {items::BenchmarkMI, &TStockChart::BenchmarkMIClick},
        {items::ShowIsoContourMI, &TStockChart::ShowIsoContourMIClick},
        {items::ShowHistogramMI, &TStockChart::ShowHistogramMIClick},
        {items::TTOnlyMI, &TStockChart::TTOnlyMIClick},
        {items::DerivTutorialMI, &TStockChart::DerivTutorialMIClick},
        {items::CFD_MI, &TStockChart::CFD_MIClick},
        {items::SpreadBetMI, &TStockChart::SpreadBetMIClick},
        {items::ExpiryDatesMI, &TStockChart::ExpiryDatesMIClick},
        {items::LiffePrices1MI, &TStockChart::LiffePrices1MIClick},
        {items::ShowRegionsMI, &TStockChart::ShowRegionsMIClick},
        {items::ZoomOutMI, &TStockChart::ZoomOutMIClick},
        {items::ResetViewPMI, &TStockChart::ResetViewPMIClick},
        {items::ZoomTodayMI, &TStockChart::ZoomTodayMIClick},
        {items::ZoomthisWeekMI, &TStockChart::ZoomthisWeekMIClick},
        {items::ZoomthisMonthMI, &TStockChart::ZoomthisMonthMIClick},
        {items::LoadMorePricesMI, &TStockChart::LoadDataMIClick},
        {items::LoadAllPricesMI, &TStockChart::LoadAllMIClick},
        {items::SelectDataMI, &TStockChart::SelectDataMIClick},
    };
    const auto found = std::find_if(std::begin(commands), std::end(commands),
                                    [item](const auto& entry) { return entry.first == item; });
    if (found == std::end(commands))
        return {};
    return [this, run = found->second] { (this->*run)(); };
}

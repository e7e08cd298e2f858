/*
 * Gives each named part of the main window's menus and buttons one compile-time constant whose
 * text equals its identifier. There is no behaviour here: the code that makes an item and the code
 * that looks for it meet through that text. Being inline, each constant has one definition however
 * many sources include the header. The compiler checks the identifier but not the quoted text, so
 * a slip inside the quotes still builds.
 */
#pragma once
// The object names of the main window's menus, menu items and buttons (main_menus): each item
// is made with its constant here, and tests and the pictures find it by the same constant, so
// a misspelt name does not build.
#include "ui/common/menu_items.h"

namespace main_menu_item {

// From here to YahooProfilePMI the constants stand in character-code order, capitals before small
// letters. No constant depends on another, so the order only helps a reader to find a name or
// notice a duplicate.
inline constexpr menu_item_name AnalysisMI{"AnalysisMI"};
inline constexpr menu_item_name AutoArrangeMI{"AutoArrangeMI"};
inline constexpr menu_item_name BatchEODDownloaderMI{"BatchEODDownloaderMI"};
inline constexpr menu_item_name BatchMenu{"BatchMenu"};
inline constexpr menu_item_name BondsGiltsCommoditiesMI{"BondsGiltsCommoditiesMI"};
// long_commands_control greys the item of the concept list build while it runs and enables it
// again before ConceptListsBuilt is emitted.
inline constexpr menu_item_name BuildConceptListsMI{"BuildConceptListsMI"};
// The update check's item is greyed during the check and enabled again before the result's message
// opens.
inline constexpr menu_item_name CheckforUpdateMI{"CheckforUpdateMI"};
inline constexpr menu_item_name CompanyInfoMI{"CompanyInfoMI"};
inline constexpr menu_item_name CompanyProfilePMI{"CompanyProfilePMI"};
inline constexpr menu_item_name ContactMI{"ContactMI"};
inline constexpr menu_item_name CreateNewFilesMI{"CreateNewFilesMI"};
inline constexpr menu_item_name CreateQueryMI{"CreateQueryMI"};
inline constexpr menu_item_name DataCaptureMI{"DataCaptureMI"};
inline constexpr menu_item_name DataIntegrityMI{"DataIntegrityMI"};
inline constexpr menu_item_name DataMiningMI{"DataMiningMI"};
inline constexpr menu_item_name DataUtilitiesMI{"DataUtilitiesMI"};
// An example of the order: after the shared "Data", the capital U of DataUtilitiesMI sorts before
// the small b here.
inline constexpr menu_item_name DatabaseBuilderMI{"DatabaseBuilderMI"};
inline constexpr menu_item_name DatabaseMI{"DatabaseMI"};
inline constexpr menu_item_name DebugPMI{"DebugPMI"};
inline constexpr menu_item_name DerivativesOptionsMI{"DerivativesOptionsMI"};
inline constexpr menu_item_name EUMI{"EUMI"};
inline constexpr menu_item_name FAQMI{"FAQMI"};
inline constexpr menu_item_name FinancialsPMI{"FinancialsPMI"};
inline constexpr menu_item_name GlossaryMI{"GlossaryMI"};
inline constexpr menu_item_name HelpMenu{"HelpMenu"};
inline constexpr menu_item_name HelpUsMI{"HelpUsMI"};
inline constexpr menu_item_name ImportDataMI{"ImportDataMI"};
inline constexpr menu_item_name IntroductionMI{"IntroductionMI"};
inline constexpr menu_item_name LessonsMI{"LessonsMI"};
inline constexpr menu_item_name LinksMI{"LinksMI"};
inline constexpr menu_item_name LoadScriptMI{"LoadScriptMI"};
inline constexpr menu_item_name MarketSummaryMI{"MarketSummaryMI"};
inline constexpr menu_item_name MarketsMI{"MarketsMI"};
inline constexpr menu_item_name MultiStockCreateMI{"MultiStockCreateMI"};
inline constexpr menu_item_name NewsBuilderMI{"NewsBuilderMI"};
inline constexpr menu_item_name NewsFilePMI{"NewsFilePMI"};
inline constexpr menu_item_name NewsMI{"NewsMI"};
inline constexpr menu_item_name OnlineBrokerageMI{"OnlineBrokerageMI"};
inline constexpr menu_item_name ProcessAllNewsDefaultMI{"ProcessAllNewsDefaultMI"};
// The news statistics run leaves its item as it is, so it can be chosen again meanwhile;
// long_commands_control then drops the second request's caption entry and the first run goes on.
inline constexpr menu_item_name ProcessAllNewsStatsMI{"ProcessAllNewsStatsMI"};
inline constexpr menu_item_name ProductInfoMI{"ProductInfoMI"};
inline constexpr menu_item_name ReferenceGuideMI{"ReferenceGuideMI"};
// The refresh hides its item once it has started and shows it again at the end, so an item found
// by this name may be invisible.
inline constexpr menu_item_name RefreshTSFilesMI{"RefreshTSFilesMI"};
inline constexpr menu_item_name RegionalSettingsMI{"RegionalSettingsMI"};
inline constexpr menu_item_name ResearchMenu{"ResearchMenu"};
inline constexpr menu_item_name SearchMI{"SearchMI"};
inline constexpr menu_item_name SendFeedbackMI{"SendFeedbackMI"};
inline constexpr menu_item_name ShowChartPMI{"ShowChartPMI"};
inline constexpr menu_item_name ShutdownMI{"ShutdownMI"};
inline constexpr menu_item_name SingleStockCreateMI{"SingleStockCreateMI"};
inline constexpr menu_item_name StocksGridPopup{"StocksGridPopup"};
inline constexpr menu_item_name StocksListsPMI{"StocksListsPMI"};
inline constexpr menu_item_name StocksandSharesMI{"StocksandSharesMI"};
inline constexpr menu_item_name StrategyMI{"StrategyMI"};
inline constexpr menu_item_name SystemManagerMI{"SystemManagerMI"};
inline constexpr menu_item_name SystemMenu{"SystemMenu"};
inline constexpr menu_item_name TaskProcessorMI{"TaskProcessorMI"};
inline constexpr menu_item_name TradingMI{"TradingMI"};
inline constexpr menu_item_name TutorialsMenu{"TutorialsMenu"};
// This name lacks the MI ending of its neighbours, so code that picked out items by that ending
// would miss it.
inline constexpr menu_item_name UK1{"UK1"};
inline constexpr menu_item_name USAMI{"USAMI"};
inline constexpr menu_item_name UpdateStocksListsPMI{"UpdateStocksListsPMI"};
inline constexpr menu_item_name UploadPriceDataMI{"UploadPriceDataMI"};
inline constexpr menu_item_name Visualise3DMI{"Visualise3DMI"};
inline constexpr menu_item_name WebAgentMI{"WebAgentMI"};
inline constexpr menu_item_name WebsiteMI{"WebsiteMI"};
// TTaskProcessor has a member of the same name, a QAction pointer. Inside that class the bare name
// means the member, and this constant needs its namespace in front.
inline constexpr menu_item_name WhatisthisMI{"WhatisthisMI"};
inline constexpr menu_item_name WriteScriptMI{"WriteScriptMI"};
inline constexpr menu_item_name YahooChartPMI{"YahooChartPMI"};
inline constexpr menu_item_name YahooProfilePMI{"YahooProfilePMI"};
// The sorted run ends above. A short everyday word like this is easily hidden by a local variable
// of the same name where the namespace has been opened with a using directive, so the qualified
// form is the surer one.
inline constexpr menu_item_name part{"part"};
inline constexpr menu_item_name TutorialBtn{"TutorialBtn"};
inline constexpr menu_item_name SummaryBtn{"SummaryBtn"};
inline constexpr menu_item_name PortfolioBtn{"PortfolioBtn"};
inline constexpr menu_item_name NewPortfolioBtn{"NewPortfolioBtn"};
inline constexpr menu_item_name CompaniesBtn{"CompaniesBtn"};
// data_reader_control reports Start as enabled only while capture is off and Stop only while it is
// running, so it never reports both as enabled together.
inline constexpr menu_item_name StartDataGatherButton{"StartDataGatherButton"};
inline constexpr menu_item_name StopDataGatherButton{"StopDataGatherButton"};
inline constexpr menu_item_name ButtonPanel{"ButtonPanel"};
inline constexpr menu_item_name DataCaptureLabel{"DataCaptureLabel"};
inline constexpr menu_item_name HiddenResearchPMI{"HiddenResearchPMI"};
// An item of one of the hidden research submenus.
inline constexpr menu_item_name HiddenResearchItemPMI{"HiddenResearchItemPMI"};
// Each item of the three Web Links lists (news sources, company information, brokers), made
// from the links file at start.
inline constexpr menu_item_name WebLinkMI{"WebLinkMI"};

} // namespace main_menu_item

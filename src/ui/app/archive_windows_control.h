#pragma once
// The archive windows as the program opens and serves them: Import Historical Data, Data
// Integrity and the creation of single and multiple stock files, each opened over the main
// window from its menu item, and what they ask of the program beyond their folders and job
// owner: the address of a share's price history on one of the historical price servers. At
// shutdown every archive window goes, also those a stock chart opened. Window thread only.
#include "archive_upkeep/archive_windows_owner.h"

class QWidget;
class program_context;
class reference_lists;

class archive_windows_control : public archive_windows_owner {
public:
    // main_window: the owner of the windows opened here, and of those a chart opens. The
    // window, the context and the lists outlive this object.
    archive_windows_control(QWidget& main_window, const program_context& context,
                            const reference_lists& lists)
        : main_window_(main_window), context_(context), lists_(lists)
    {
    }

    // Each opens a new window of its kind and shows it.
    void open_data_import();
    void open_data_integrity();
    void open_single_stock_creation();
    void open_multi_stock_creation();
    // Ends every archive window and its jobs, as they go.
    void close_windows();

    // A server drawn at random from those the start-up read.
    std::optional<std::string> HistoricalPriceUrl(const std::string& symbol,
                                                  const std::string& market) override;

private:
    QWidget& main_window_;
    const program_context& context_;
    const reference_lists& lists_;
};

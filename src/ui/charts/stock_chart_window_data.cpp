// The stock chart window's data commands: each hands its work to the chart's data commands
// (charts/stock_chart_data), which run it as a job; the window shows the job in its status
// bar, disables the data items while it runs and repaints when it ends.
#include <QAction>
#include <QHBoxLayout>
#include <QLabel>
#include <QStatusBar>
#include <string>

#include "charts/price_download.h"
#include "charts/stock_chart_data.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "ui/common/qt_dialogs.h"
#include "ui/charts/delete_data_form.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/job_progress.h"
#include "ui/common/modal_box_scope.h"

namespace {

// The items that start a data command, which wait while one runs.
constexpr menu_item_name data_items[] = {
    stock_chart_item::LoadMorePricesMI, stock_chart_item::LoadAllPricesMI,
    stock_chart_item::CleanDataMI,      stock_chart_item::MakeDeletionsMI,
    stock_chart_item::UpdateEODMI,      stock_chart_item::DownloadIntradayMI,
    stock_chart_item::ResetTSFileMI,    stock_chart_item::ExportPricesMI};

} // namespace

void TStockChart::data_changed()
{
    stock_chart_data* data = chart_->data();
    const bool busy = data && data->busy();
    for (const menu_item_name name : data_items)
        menu_item(name)->setEnabled(!busy);
    // The display lives only while a command runs, so an idle chart holds nothing of the job
    // owner and may outlive it.
    if (busy && !data_progress_) {
        data_progress_ = new job_progress(status_area_, data->jobs(), data->job_id());
        data_progress_->setObjectName(QStringLiteral("DataProgress"));
        command_row_->addWidget(data_progress_, 1);
        data_progress_->show();
    } else if (busy) {
        data_progress_->bind(data->job_id());
    } else if (data_progress_) {
        command_row_->removeWidget(data_progress_);
        delete data_progress_;
        data_progress_ = nullptr;
    }
    // A command a stop ended says what it left, until the next one starts.
    const std::string note = data && !busy ? data->stopped_note() : std::string();
    if (!note.empty() && !command_note_) {
        command_note_ = new QLabel(status_area_);
        command_note_->setObjectName(QStringLiteral("CommandNote"));
        command_row_->addWidget(command_note_, 1);
    }
    if (command_note_) {
        command_note_->setText(platform::cp1252_to_qstring(note));
        command_note_->setVisible(!note.empty());
    }
    place_status_bar();
    FormResize();
}

QString TStockChart::command_note() const
{
    return command_note_ && command_note_->isVisibleTo(status_area_) ? command_note_->text()
                                                                   : QString();
}

namespace {

// The chart's data commands, with the window told of their start and end.
stock_chart_data* data_of(stock_chart& chart, const std::function<void()>& changed)
{
    stock_chart_data* data = chart.data();
    if (data && !data->on_change)
        data->on_change = changed;
    return data;
}

} // namespace

void TStockChart::start_price_load()
{
    if (data_of(*chart_, [this] { data_changed(); }))
        chart_->start_loading([this] {
            show_state();
            request_repaint();
        });
}

void TStockChart::LoadDataMIClick()
{
    if (auto* data = data_of(*chart_, [this] { data_changed(); }))
        data->load_more(chart_->get_view().left(), chart_->get_view().right());
}

void TStockChart::LoadAllMIClick()
{
    if (auto* data = data_of(*chart_, [this] { data_changed(); }))
        data->load_all();
}

void TStockChart::CleanDataMIClick()
{
    if (auto* data = data_of(*chart_, [this] { data_changed(); }))
        data->clean_visible(chart_->get_view().left(), chart_->get_view().right());
}

void TStockChart::DeleteSelectionMIClick()
{
    auto* data = data_of(*chart_, [this] { data_changed(); });
    if (!data || data->busy())
        return;
    double threshold = 0.0;
    bool above = false;
    bool confirmed = false;
    {
        TDeleteDataForm dialog(this, threshold, above, confirmed);
        run_modal_dialog(dialog);
    }
    // The dialog let events run: the window may have closed meanwhile.
    data = chart_->data();
    if (confirmed && data)
        data->make_deletions(above, threshold, chart_->get_view().left(),
                             chart_->get_view().right());
}

void TStockChart::UpdateEODMIClick()
{
    if (auto* data = data_of(*chart_, [this] { data_changed(); }))
        data->update_end_of_day(chart_->get_view().left(), chart_->get_view().right());
}

void TStockChart::ExportPricesToFileMIClick()
{
    auto* data = data_of(*chart_, [this] { data_changed(); });
    if (!data || data->busy())
        return;
    const std::string path = platform::current_dialogs().save_file(
        "Export Prices to File", data->export_proposal(platform::user_documents_folder()),
        "Time-series files (*.ts);;All files (*)");
    // The dialog let events run: the window may have closed meanwhile.
    data = chart_->data();
    if (path.empty() || !data)
        return;
    data->export_prices(path);
    request_repaint();
}

void TStockChart::DownloadIntraDayPricesfromWebMIClick()
{
    if (auto* data = data_of(*chart_, [this] { data_changed(); }))
        data->download(price_server_from_settings());
}

void TStockChart::ResetdefaultTSfileMIClick()
{
    if (auto* data = data_of(*chart_, [this] { data_changed(); }))
        data->reset_time_series();
}

#pragma once
// The Data Capture window. The main window creates it once at start and keeps it for the
// whole run; closing it by hand only hides it. It shows the sources with their rate, due
// factor and how their last update went, the last captured text and the received bytes;
// starts and stops capture; loads the source presets; adds sources through the creation
// dialogs; changes rates and deletes sources; runs the stall watchdog; and starts and ends
// the page exporter.
//
// The work is the core's (capture/data_reader: sources, capture thread, HTTP client, the
// exporter, the stall watchdog, whether capture runs); the window forwards its commands
// there and draws what it says. The commands that add sources (the creation dialogs, the
// presets) are in data_reader_window_sources.cpp.
#include <QMainWindow>
#include <QString>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "capture/data_reader.h"
#include "ui/capture/data_reader_form.h"
#include "ui/capture/data_reader_menu_items.h"
#include "ui/capture/source_grid.h"

// What the Data Capture window asks of the main window that owns it.
class data_capture_owner {
public:
    virtual ~data_capture_owner() = default;
    virtual void SetDataCaptureOn() = 0;
    virtual void SetDataCaptureOff() = 0;
    // The enabled states of the main window's own Start and Stop buttons.
    virtual void SetDataGatherButtons(bool start_enabled, bool stop_enabled) = 0;
    // False for an owner that is not the main window: Start then stops after its source
    // check, and a stop tells the owner nothing. Default true.
    virtual bool is_main_window() const { return true; }
};

// "Bytes Received : " and the count.
std::string bytes_received_text(std::int64_t count);
// The status line after a pass: the received bytes, and while prices cannot be stored, how
// many shares' prices were not written.
std::string capture_status_text(const capture_status& status);

class TDataReader : public QMainWindow, public data_reader_form {
    Q_OBJECT
public:
    // parent: the parent widget (the main window); owner: the main window's capture services,
    // which outlive the window. The folders and the region come from the context; the clock
    // serves the stall watchdog.
    TDataReader(QWidget* parent, const program_context& context, data_capture_owner& owner,
                stall_watchdog::clock_function clock = &platform::Now, data_reader_waits timing = {});
    ~TDataReader() override;

    // Sender null or this window: the user closed it, so it only hides. Any other sender (the
    // main window at shutdown): the exporter is ended, the capture thread ended, the sources
    // written to "last_datasource.info" of the locale folder and destroyed.
    void FormClose(QObject* Sender);

    void StartBtnClick();
    // Stops capture. A thread busy with a source has its request aborted and capture shows
    // "stopping" until the thread has come to rest; then the controls switch.
    void StopBtnClick();
    void StopWaitTimerTimer();
    bool stopping() const { return capture_->state() == capture_state::stopping; }
    // After every capture pass, on the window thread.
    void ShowCaptureStatus();

    void FillSourceGrid();
    void ShowEmptyGrid();
    void ClearGridSelection() { DataSourceGrid->clearSelection(); }
    // "Increase Rate" (shorter interval, not below 60 s) and "Decrease Rate" by s seconds.
    void ShortenRate(int seconds)
    {
        change_selected_rate(-seconds, "DataReader : could not increase update rate");
    }
    void LengthenRate(int seconds)
    {
        change_selected_rate(seconds, "DataReader : could not decrease update rate");
    }
    void Delete2MIClick();

    void addTeletextSourceMIClick();
    void addWebPriceSourceMIClick();
    void addWebNewsSourceMIClick();
    void FileNewsSourceMIClick();
    void CreateFilePriceSourceMIClick();

    // Presets.
    void BBC2MIClick() { run_preset("BBC2MIClick", data_capture_item::BBC2MI); }
    void C4MIClick() { run_preset("C4MIClick", data_capture_item::C4MI); }
    void ARDMIClick() { run_preset("ARDMIClick", data_capture_item::ARDMI); }
    void Yahoo2MIClick() { run_preset("Yahoo2MIClick", data_capture_item::Yahoo2MI); }
    void Yahoo1MIClick() { run_preset("Yahoo1MIClick", data_capture_item::Yahoo1MI); }
    void LastConfigurationMIClick()
    {
        run_preset("LastConfigurationMIClick", data_capture_item::LastConfigurationMI);
    }
    void BroadBandMIClick() { run_preset("BroadBandMIClick", data_capture_item::BroadBandMI); }
    void DialupMIClick() { run_preset("DialupMIClick", data_capture_item::DialupMI); }
    void TeletextDialupMIClick()
    {
        run_preset("TeletextDialupMIClick", data_capture_item::TeletextDialupMI);
    }
    void TeletextMIClick() { run_preset("TeletextMIClick", data_capture_item::TeletextMI); }
    void WebNewsMIClick() { run_preset("WebNewsMIClick", data_capture_item::WebNewsMI); }

    void WhatisthisMIClick();
    void TestrestartMIClick() { RestartCapture(); }
    void HideMIClick() { hide(); }

    // Stall watchdog.
    void StallCheckTimerTimer();
    // A page exporter that ended by itself is started again (data_reader::watch_page_exporter).
    void ExporterWatchTimerTimer();
    bool RestartCapture();

    // The page exporter (decoder) operations the main window uses.
    decoder_state GetDecoderState() const { return capture_->decoder().get_decoder_state(); }
    void ShowDecoderWindow() const { capture_->decoder().show_decoder_window(); }
    void HideDecoderWindow() const { capture_->decoder().hide_decoder_window(); }
    void MoveDecoderWindow(double top, double left, double width, double height) const
    {
        capture_->decoder().move_decoder_window(top, left, width, height);
    }

    data_reader& capture() { return *capture_; }
    decoder_control& decoder() { return capture_->decoder(); }

    // The row of the source the grid's commands work on: 1 for the first row, 0 for none.
    // A click chooses it while capture is off, the pop-up menu whenever it opens (the row it
    // opened over, or none), and each command forgets it.
    int selected_row() const;

    // A menu item by its name, a constant of data_reader_menu_items.h; raises
    // std::logic_error naming it when the window has none.
    QAction* menu_item(menu_item_name name) const { return find_menu_item(*this, name); }

    // The "Edit" menu, its submenus whose commands change the sources, and the grid's pop-up.
    QMenu* Sources = nullptr;
    QMenu* DefaultsMI = nullptr;
    QMenu* TestMI = nullptr;
    QMenu* AddMI = nullptr;
    QMenu* PopupMenu = nullptr;

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void build_menus();
    void connect_form();
    // The buttons and the menus that change the sources, as the capture state allows.
    void draw_capture_state();
    void finish_stop();
    // The Current Buffer's text, set only when it changed, keeping the user's scroll position
    // and selection.
    void show_buffer(const QString& text);
    // The status line: which source file could not be read, or the received bytes.
    void draw_source_file_problem();
    // The preset of the handler, chosen through its menu item (whose caption names it).
    void run_preset(const char* handler, menu_item_name item);
    // Lengthens (change > 0) or shortens the chosen source's interval.
    void change_selected_rate(int change, const char* failure);
    // The source of the grid's row (0 for the first; -1 or a row without one for none) made the
    // one the commands work on.
    void choose_row(int row);
    template <class Dialog, class Source, class... Context>
    void add_through_dialog(std::unique_ptr<Source> source, const Context&... context);
    void fit_width_to_columns();
    void fit_height_to_rows();

    data_capture_owner& main_;
    std::unique_ptr<data_reader> capture_;
    bool closed_ = false;
    QString buffer_shown_;
    // The source of each row of the grid, as last filled, and the source the commands work on.
    // Only compared with the listed sources, never followed: a source the list no longer
    // holds is no source.
    std::vector<const data_source*> row_sources_;
    const data_source* chosen_source_ = nullptr;
};

#pragma once
// The Data Capture window. The main window creates it once at start and keeps it for the
// whole run; closing it by hand only hides it. It shows the sources with their rate, due
// factor and how their last update went, the last captured text and the received bytes;
// starts and stops capture; loads the source presets; adds sources through the creation
// dialogs; changes rates and deletes sources; runs the stall watchdog; and starts and ends
// the page exporter.
//
// The work is the core's: capture/data_reader (sources, capture thread, HTTP client),
// capture/decoder_control (the exporter), capture/stall_watchdog and capture/source_presets.
#include <QMainWindow>
#include <array>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

#include "capture/data_reader.h"
#include "capture/decoder_control.h"
#include "capture/stall_watchdog.h"

class QAction;
class QGroupBox;
class QLabel;
class QMenu;
class QMouseEvent;
class QTableWidget;
class QTextEdit;
class QTimer;
class QToolButton;

// What the Data Capture window asks of the main window that owns it.
class data_capture_owner {
public:
    virtual ~data_capture_owner() = default;
    virtual void SetDataCaptureOn() = 0;
    virtual void SetDataCaptureOff() = 0;
    // The enabled states of the main window's own Start and Stop buttons.
    virtual void SetDataGatherButtons(bool start_enabled, bool stop_enabled) = 0;
};

// "Bytes Received : " and the count.
std::string bytes_received_text(std::int64_t count);

// How long the Data Capture window waits for the capture thread (tests shorten them).
struct data_reader_waits {
    std::chrono::milliseconds stop{2000};     // Stop: for the "IsReading" event
    std::chrono::milliseconds restart{5000};  // restart: for the "IsReading" event
    std::chrono::milliseconds join{10000};    // restart: for the old thread to end
};

class TDataReader : public QMainWindow {
    Q_OBJECT
public:
    // owner: the parent widget (the main window); main: the main window's capture services.
    // Without them (null) Start stops after its source check, as for a window that the main
    // window does not own. The clock serves the stall watchdog.
    TDataReader(QWidget* owner, data_capture_owner* main,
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
    bool stopping() const { return stopping_; }
    void SetUpdatingFlag() { capture_->set_updating_flag(); }
    void ClearUpdatingFlag() { capture_->clear_updating_flag(); }
    // After every capture pass, on the window thread.
    void ShowCaptureStatus();

    void FillSourceGrid();
    void ShowEmptyGrid();
    void ClearGridSelection();
    void DataSourceGridMouseUp(QMouseEvent* event);
    // "Increase Rate" (shorter interval, not below 60 s) and "Decrease Rate" by s seconds.
    void ShortenRate(int seconds);
    void LengthenRate(int seconds);
    void Delete2MIClick();

    void addTeletextSourceMIClick();
    void addWebPriceSourceMIClick();
    void addWebNewsSourceMIClick();
    void FileNewsSourceMIClick();
    void CreateFilePriceSourceMIClick();

    // Presets.
    void BBC2MIClick();
    void C4MIClick();
    void ARDMIClick();
    void Yahoo2MIClick();
    void Yahoo1MIClick();
    void LastConfigurationMIClick();
    void BroadBandMIClick();
    void DialupMIClick();
    void TeletextDialupMIClick();
    void TeletextMIClick();
    void WebNewsMIClick();

    void WhatisthisMIClick();
    void TestrestartMIClick();
    void HideMIClick();

    // Stall watchdog.
    void StallCheckTimerTimer();
    bool RestartCapture();

    // The page exporter (decoder) operations the main window uses.
    decoder_state GetDecoderState() const { return decoder_.get_decoder_state(); }
    void ShowDecoderWindow() const { decoder_.show_decoder_window(); }
    void HideDecoderWindow() const { decoder_.hide_decoder_window(); }
    void MoveDecoderWindow(double top, double left, double width, double height) const
    {
        decoder_.move_decoder_window(top, left, width, height);
    }

    data_reader& capture() { return *capture_; }
    decoder_control& decoder() { return decoder_; }

    // Controls, for the main window's layout and for tests.
    QToolButton* StartBtn = nullptr;
    QToolButton* StopBtn = nullptr;
    QTableWidget* DataSourceGrid = nullptr;
    QTextEdit* BufferEdit = nullptr;
    QLabel* StatusText = nullptr;
    QMenu* Sources = nullptr;  // "Edit"
    QMenu* DefaultsMI = nullptr;
    QMenu* TestMI = nullptr;
    QAction* BBC2MI = nullptr;
    QAction* C4MI = nullptr;
    QAction* ARDMI = nullptr;
    QAction* Yahoo2MI = nullptr;
    QAction* Yahoo1MI = nullptr;
    QAction* LastConfigurationMI = nullptr;
    QAction* BroadBandMI = nullptr;
    QAction* DialupMI = nullptr;
    QAction* TeletextDialupMI = nullptr;
    QAction* TeletextMI = nullptr;
    QAction* WebNewsMI = nullptr;
    QMenu* AddMI = nullptr;
    QAction* addTeletextSourceMI = nullptr;
    QAction* addWebPriceSourceMI = nullptr;
    QAction* addWebNewsSourceMI = nullptr;
    QAction* FileNewsSourceMI = nullptr;
    QAction* CreateFilePriceSourceMI = nullptr;
    QAction* WhatisthisMI = nullptr;
    QAction* TestrestartMI = nullptr;
    QAction* HideMI = nullptr;
    QMenu* PopupMenu = nullptr;
    QMenu* DecreaseRefreshPMI = nullptr;  // "Increase Rate"
    QMenu* IncreaseRefreshPMI = nullptr;  // "Decrease Rate"
    QAction* Delete2MI = nullptr;
    QTimer* StallCheckTimer = nullptr;
    QTimer* StopWaitTimer = nullptr;

    int selected_row() const { return selected_row_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void build_form();
    void build_menus();
    void set_capture_controls(bool capture_on);
    void finish_stop();
    void run_preset(const char* handler);
    void select_grid_row(int row);
    void set_grid_headings();
    // Lengthens (change > 0) or shortens the selected source's interval.
    void change_selected_rate(int change, const char* failure);
    template <class Dialog, class Source>
    void add_through_dialog(std::unique_ptr<Source> source);
    void set_column_widths(const std::array<int, 6>& widths);
    void fit_width_to_columns(int columns);
    // Runs on the window thread with the sources lock taken by the caller or here.
    void write_source_row(int row, const data_source& source);

    data_capture_owner* main_ = nullptr;
    data_reader_waits waits_;
    std::unique_ptr<data_reader> capture_;
    decoder_control decoder_;
    stall_watchdog watchdog_;
    int selected_row_ = 0;  // 1 for the first source; 0 when none
    bool closed_ = false;
    bool stopping_ = false;
    QGroupBox* SourcesBox = nullptr;
    QGroupBox* BufferBox = nullptr;
};

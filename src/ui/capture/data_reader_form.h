#pragma once
// The Data Capture window's form: its controls, menus and timers, built and laid out as the
// window shows them, with their object names; nothing connected. The window (TDataReader)
// derives from it, connects the controls to its handlers and draws into them.
#include <QString>

#include "ui/common/status_line_label.h"

class QAction;
class QGroupBox;
class QLabel;
class QMainWindow;
class QMenu;
class QTextEdit;
class QTimer;
class QToolButton;
class source_grid;

class data_reader_form {
public:
    // Builds the form into the window: caption "Data Capture", 382 x 478 pixels, opening at
    // (0, 241) within the screen's available area unless placed before it is shown, the Start
    // and Stop buttons, the grid of sources, the buffer view, the status line, the "Edit"
    // menu, the grid's pop-up menu and the timers (not started).
    void setup_form(QMainWindow& window);

    QToolButton* StartBtn = nullptr;
    QToolButton* StopBtn = nullptr;
    QGroupBox* SourcesBox = nullptr;
    source_grid* DataSourceGrid = nullptr;
    QGroupBox* BufferBox = nullptr;
    QTextEdit* BufferEdit = nullptr;
    // Cut in the middle when it is wider than the window, never widening it.
    status_line_label* StatusText = nullptr;
    // At the right of the status line while capture runs: why the commands that change the
    // sources are greyed.
    QLabel* SourcesLockedText = nullptr;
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
    QMenu* DecreaseRefreshPMI = nullptr;  // "Increase Rate": 30, 60, 120 and 180 seconds
    QMenu* IncreaseRefreshPMI = nullptr;  // "Decrease Rate": the same steps
    QAction* Delete2MI = nullptr;
    QTimer* StallCheckTimer = nullptr;    // 300000 ms
    QTimer* StopWaitTimer = nullptr;      // 50 ms
    QTimer* ExporterWatchTimer = nullptr; // 10000 ms: a page exporter that ended starts again

private:
    void setup_menus(QMainWindow& window);
};

#pragma once
// The Data Capture window's form: its controls and timers, built and laid out as the window
// shows them, with their object names; nothing connected. The window (TDataReader) derives
// from it, makes its menus, connects the controls to its handlers and draws into them.
#include <QString>


class QGroupBox;
class QLabel;
class QMainWindow;
class QTextEdit;
class QTimer;
class QToolButton;
class source_grid;

class data_reader_form {
public:
    // The window's least width, which its grid's columns may raise, and its least height,
    // which a row of the grid taller than grid_row_room may raise.
    static constexpr int least_width = 370;
    static constexpr int least_height = 440;

    // Builds the form into the window: caption "Data Capture", 382 x 478 pixels, opening at
    // (0, 241) within the screen's available area unless placed before it is shown, the Start
    // and Stop buttons, the grid of sources, the buffer view, the status line and the
    // timers (not started).
    void setup_form(QMainWindow& window);

    QToolButton* StartBtn = nullptr;
    QToolButton* StopBtn = nullptr;
    QGroupBox* SourcesBox = nullptr;
    source_grid* DataSourceGrid = nullptr;
    QGroupBox* BufferBox = nullptr;
    QTextEdit* BufferEdit = nullptr;
    // Below the boxes, wrapped to the window's width, never widening it.
    QLabel* StatusText = nullptr;
    // At the right of the status line while capture runs: why the commands that change the
    // sources are greyed.
    QLabel* SourcesLockedText = nullptr;
    QTimer* StallCheckTimer = nullptr;    // 300000 ms
    QTimer* StopWaitTimer = nullptr;      // 50 ms
    QTimer* ExporterWatchTimer = nullptr; // 10000 ms: a page exporter that ended starts again
    // The grid's least height, which holds its headings and a row grid_row_room high.
    int grid_least_height = 0;
    int grid_row_room = 0;
};

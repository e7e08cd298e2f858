#include "ui/capture/data_reader_form.h"

#include <QFont>
#include <QFontMetrics>
#include <QGroupBox>
#include <QHeaderView>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include "ui/capture/source_grid.h"
#include "ui/common/frame_placement.h"
#include "ui/common/standard_icons.h"
#include "ui/common/wrapped_text.h"

void data_reader_form::setup_form(QMainWindow& window)
{
    window.setObjectName(QStringLiteral("DataReader"));
    window.setWindowTitle(QStringLiteral("Data Capture"));
    window.setMinimumSize(least_width, least_height);
    // Wider than the five columns need, so that the update status can be brought into view.
    window.setMaximumWidth(760);
    window.resize(382, 478);
    // Until the program's arrangement or a saved layout places it.
    open_window_at_first_show(window, 0, 241);

    auto* central = new QWidget(&window);
    auto* column = new QVBoxLayout(central);
    column->setContentsMargins(4, 4, 4, 4);
    column->setSpacing(4);

    auto* top_panel = new QWidget(central);
    top_panel->setObjectName(QStringLiteral("TopPanel"));
    auto* buttons = new QHBoxLayout(top_panel);
    buttons->setContentsMargins(0, 0, 0, 0);
    const auto make_button = [&](const char* name, const QString& caption, QStyle::StandardPixmap glyph) {
        auto* button = new QToolButton(top_panel);
        button->setObjectName(QLatin1String(name));
        button->setText(caption);
        button->setIcon(standard_icon(*window.style(), glyph));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextUnderIcon);
        button->setFixedSize(65, 51);
        buttons->addWidget(button);
        return button;
    };
    StartBtn = make_button("StartBtn", QStringLiteral("Start"), QStyle::SP_MediaPlay);
    StopBtn = make_button("StopBtn", QStringLiteral("Stop"), QStyle::SP_MediaStop);
    buttons->addStretch(1);
    column->addWidget(top_panel);

    // A group box around one control, filling it but for a margin of 2 pixels.
    const auto boxed = [&](const char* name, const QString& title, int stretch, auto make) {
        auto* box = new QGroupBox(title, central);
        box->setObjectName(QLatin1String(name));
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(2, 2, 2, 2);
        layout->addWidget(make(box));
        column->addWidget(box, stretch);
        return box;
    };
    SourcesBox = boxed("DataSourcesBox", QStringLiteral("Data Sources"), 3,
                       [this](QWidget* box) { return DataSourceGrid = new source_grid(box); });
    // Room for the tallest row the grid has at the window's least width (a failed read's
    // reason on ten bold lines in the last column) where the window is at its least height: the
    // buffer below gives up its room first. The headings take two lines.
    const QHeaderView& headings = *DataSourceGrid->horizontalHeader();
    QFont bold = DataSourceGrid->font();
    bold.setBold(true);
    grid_row_room = 10 * QFontMetrics(bold).lineSpacing() + 4;
    grid_least_height = 2 * headings.fontMetrics().lineSpacing() + 8 + grid_row_room +
                        2 * DataSourceGrid->frameWidth();
    DataSourceGrid->setMinimumHeight(grid_least_height);
    BufferBox = boxed("CurrentBufferBox", QStringLiteral("Current Buffer"), 2, [this](QWidget* box) {
        BufferEdit = new QTextEdit(box);
        BufferEdit->setObjectName(QStringLiteral("BufferEdit"));
        BufferEdit->setReadOnly(true);
        BufferEdit->setAcceptRichText(false);
        BufferEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QFont font(QStringLiteral("Courier New"), 8);
        font.setStyleHint(QFont::Monospace);
        BufferEdit->setFont(font);
        BufferEdit->setMinimumHeight(QFontMetrics(font).lineSpacing() +
                                     2 * BufferEdit->frameWidth() + 8);
        return BufferEdit;
    });
    // The status below the boxes, whole on as many lines as the window's width asks; the
    // layout gives it the height its text takes at that width and the boxes the rest.
    StatusText = new wrapped_label(QStringLiteral("Bytes Received :"), central);
    StatusText->setObjectName(QStringLiteral("StatusBar"));
    StatusText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    column->addWidget(StatusText);
    window.setCentralWidget(central);
    SourcesLockedText =
        new QLabel(QStringLiteral("Press Stop to change the sources"), window.statusBar());
    SourcesLockedText->setObjectName(QStringLiteral("SourcesLockedText"));
    SourcesLockedText->hide();
    window.statusBar()->addPermanentWidget(SourcesLockedText);

    const auto make_timer = [&window](const char* name, int interval) {
        auto* timer = new QTimer(&window);
        timer->setObjectName(QLatin1String(name));
        timer->setInterval(interval);
        return timer;
    };
    StallCheckTimer = make_timer("StallCheckTimer", 300000);
    StopWaitTimer = make_timer("StopWaitTimer", 50);
    ExporterWatchTimer = make_timer("ExporterWatchTimer", 10000);
}

#include "ui/capture/data_reader_form.h"

#include <QAction>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>
#include <QStyle>
#include <QTextEdit>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>
#include <initializer_list>

#include "ui/capture/source_grid.h"
#include "ui/common/status_line_label.h"
#include "ui/common/frame_placement.h"
#include "ui/common/standard_icons.h"

void data_reader_form::setup_form(QMainWindow& window)
{
    window.setObjectName(QStringLiteral("DataReader"));
    window.setWindowTitle(QStringLiteral("Data Capture"));
    window.setMinimumSize(370, 440);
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
    BufferBox = boxed("CurrentBufferBox", QStringLiteral("Current Buffer"), 2, [this](QWidget* box) {
        BufferEdit = new QTextEdit(box);
        BufferEdit->setObjectName(QStringLiteral("BufferEdit"));
        BufferEdit->setReadOnly(true);
        BufferEdit->setAcceptRichText(false);
        BufferEdit->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        QFont font(QStringLiteral("Courier New"), 8);
        font.setStyleHint(QFont::Monospace);
        BufferEdit->setFont(font);
        return BufferEdit;
    });
    window.setCentralWidget(central);

    StatusText = new status_line_label(QStringLiteral("Bytes Received :"), window.statusBar());
    StatusText->setObjectName(QStringLiteral("StatusBar"));
    window.statusBar()->addWidget(StatusText, 1);
    SourcesLockedText =
        new QLabel(QStringLiteral("Press Stop to change the sources"), window.statusBar());
    SourcesLockedText->setObjectName(QStringLiteral("SourcesLockedText"));
    SourcesLockedText->hide();
    window.statusBar()->addPermanentWidget(SourcesLockedText);

    setup_menus(window);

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

void data_reader_form::setup_menus(QMainWindow& window)
{
    struct entry {
        QAction* data_reader_form::*action;
        const char* name;
        const char* caption;
    };
    const auto add = [this](QMenu* menu, std::initializer_list<entry> entries) {
        for (const entry& e : entries) {
            QAction* action = menu->addAction(QString::fromLatin1(e.caption));
            action->setObjectName(QLatin1String(e.name));
            this->*e.action = action;
        }
    };
    const auto submenu = [](QMenu* menu, const char* name, const QString& caption) {
        QMenu* sub = menu->addMenu(caption);
        sub->setObjectName(QLatin1String(name));
        return sub;
    };
    const auto separator = [](QMenu* menu, const char* name) {
        menu->addSeparator()->setObjectName(QLatin1String(name));
    };
    using T = data_reader_form;

    Sources = window.menuBar()->addMenu(QStringLiteral("Edit"));
    Sources->setObjectName(QStringLiteral("Sources"));
    DefaultsMI = submenu(Sources, "DefaultsMI", QStringLiteral("Preset Configurations"));
    TestMI = submenu(DefaultsMI, "TestMI", QStringLiteral("By Provider"));
    add(TestMI, {{&T::BBC2MI, "BBC2MI", "BBC2 CEEFAX"},
                 {&T::C4MI, "C4MI", "C4 Teletext"},
                 {&T::ARDMI, "ARDMI", "ZDF Videotext"},
                 {&T::Yahoo2MI, "Yahoo2MI", "Yahoo"},
                 {&T::Yahoo1MI, "Yahoo1MI", "Yahoo"}});
    add(DefaultsMI,
        {{&T::LastConfigurationMI, "LastConfigurationMI", "Last Configuration"},
         {&T::BroadBandMI, "BroadBandMI", "Internet BroadBand Modem (fast)"},
         {&T::DialupMI, "DialupMI", "Internet Dial-Up Modem (slow)"}});
    separator(DefaultsMI, "N4");
    add(DefaultsMI, {{&T::TeletextDialupMI, "TeletextDialupMI", "Teletext + Dial-Up Modem"},
                     {&T::TeletextMI, "TeletextMI", "Teletext Prices Only"},
                     {&T::WebNewsMI, "WebNewsMI", "Web News Only"}});
    separator(DefaultsMI, "N7");
    for (QAction* hidden : {Yahoo1MI, BroadBandMI, DialupMI, TeletextDialupMI, TeletextMI, WebNewsMI})
        hidden->setVisible(false);
    BroadBandMI->setStatusTip(QStringLiteral("Always On modem; >128k download"));
    DialupMI->setStatusTip(QStringLiteral("<= 56k modem"));
    TeletextMI->setStatusTip(QStringLiteral("Teletext ONLY"));
    separator(Sources, "N3");

    AddMI = submenu(Sources, "AddMI", QStringLiteral("Add New Datasource"));
    add(AddMI, {{&T::addTeletextSourceMI, "addTeletextSourceMI", "Teletext Source"},
                {&T::addWebPriceSourceMI, "addWebPriceSourceMI", "Web Price Source"},
                {&T::addWebNewsSourceMI, "addWebNewsSourceMI", "Web News Source"}});
    separator(AddMI, "N2");
    add(AddMI, {{&T::FileNewsSourceMI, "FileNewsSourceMI", "File News Source"},
                {&T::CreateFilePriceSourceMI, "CreateFilePriceSourceMI", "File Price Source"}});
    addWebNewsSourceMI->setEnabled(false);
    FileNewsSourceMI->setEnabled(false);
    separator(Sources, "N5");
    add(Sources, {{&T::WhatisthisMI, "WhatisthisMI", "What is this?"}});
    separator(Sources, "N6");
    add(Sources, {{&T::TestrestartMI, "TestrestartMI", "Reset Data Capture"},
                  {&T::HideMI, "HideMI", "Hide"}});

    PopupMenu = new QMenu(&window);
    PopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    DecreaseRefreshPMI = submenu(PopupMenu, "DecreaseRefreshPMI", QStringLiteral("Increase Rate"));
    IncreaseRefreshPMI = submenu(PopupMenu, "IncreaseRefreshPMI", QStringLiteral("Decrease Rate"));
    for (const int step : {30, 60, 120, 180}) {
        const QString number = QString::number(step);
        const QString name = QStringLiteral("N") + number;
        DecreaseRefreshPMI->addAction(number)->setObjectName(name + QStringLiteral("PMI"));
        IncreaseRefreshPMI->addAction(number)->setObjectName(name + QStringLiteral("2PMI"));
    }
    separator(PopupMenu, "N1");
    add(PopupMenu, {{&T::Delete2MI, "Delete2MI", "Delete"}});
}

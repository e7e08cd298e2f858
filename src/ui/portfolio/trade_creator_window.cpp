/*
 * Shows and drives one Trade Creator window over a core object, creator_, which keeps the
 * prediction, the legs, the chosen chart, the figures and which buttons are allowed. A handler
 * hands the user's input to the core and then, where the state may have changed, calls
 * show_state() to read it back into the widgets. The two chart boxes hold painters that read the
 * core when they paint. show_state() also rewrites the status line and forgets the clicked leg, so
 * a handler says its own message after that call and reads the clicked row before it.
 */
#include "ui/portfolio/trade_creator_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QDialog>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QTableWidget>
#include <QVBoxLayout>
#include <filesystem>

#include "context/program_context.h"
#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "platform/data_path.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "plotting/histo2d.h"
#include "portfolio/trade_creator_charts.h"
#include "portfolio/trade_creator_payoff.h"
#include "runtime/logs.h"
#include "text/file_text.h"
#include "trades/composite_trade.h"
#include "trades/trade.h"
#include "ui/common/bitmap_print.h"
#include "ui/common/buffered_client.h"
#include "ui/common/frame_placement.h"
#include "ui/common/grid_popup.h"
#include "ui/common/text_view.h"
#include "ui/portfolio/trade_creator_menu_items.h"
#include "ui/portfolio/trade_creator_owner.h"

// A chart box: its caption above, its drawing area below, painted by the given painter.
class trade_creator_box : public buffered_client {
public:
    using painter = std::function<void(platform::canvas&, int width, int height)>;

    trade_creator_box(QWidget* parent, const std::string& caption, painter paint)
        : buffered_client(parent, parent->palette().color(QPalette::Window)),
          caption_(caption), paint_(std::move(paint))
    {
        setMinimumSize(261, 202);
    }

protected:
    // The caption is drawn first and the painter runs last, over the full width and height of the
    // box, so whatever it draws in the top strip covers the caption.
    void paint_buffer(platform::canvas& canvas) override
    {
        // A clear brush leaves the background behind the letters alone. The solid one is put back
        // before the painter runs, which would otherwise start with a brush that fills nothing.
        canvas.set_brush_style(platform::brush_style::clear);
        canvas.set_font_colour(0x000000);
        canvas.text_out(4, 0, caption_);
        canvas.set_brush_style(platform::brush_style::solid);
        paint_(canvas, width(), height());
    }

private:
    std::string caption_;
    painter paint_;
};

namespace items = trade_creator_item;

namespace {

// The core's strings are Windows-1252 bytes and the widgets' are Unicode: what the user typed or
// picked goes through here on its way in, and cp1252_to_qstring() turns the core's answers back on
// their way out.
std::string bytes_of(const QString& text) { return platform::qstring_to_cp1252(text); }

// A Summary Output box: a figure is always shown from its sign and first digit, in a smaller
// type when the box is too narrow for it (a stake near the dialogs' bounds gives figures of a
// dozen digits), on the screen and on the printed sheet, which copies the box.
class figure_edit final : public QLineEdit {
public:
    figure_edit()
    {
        setReadOnly(true);
        // A new text may be longer or shorter than the last, so the type size is worked out afresh
        // on each change. The same text set again emits no signal and keeps its size.
        connect(this, &QLineEdit::textChanged, this, [this] { fit(); });
    }
    // Sets the font that fit() starts from. A font given with setFont() alone would not last, for
    // the next fit() goes back to base_.
    void set_base_font(const QFont& font)
    {
        base_ = font;
        fit();
    }

protected:
    // A wider box may hold the figure in its full type again and a narrower one may need a smaller
    // type, so each new width is fitted anew.
    void resizeEvent(QResizeEvent* event) override
    {
        QLineEdit::resizeEvent(event);
        fit();
    }

private:
    // The width the text has between the frame and the edit's own margins.
    int room() const
    {
        const int frame = style()->pixelMetric(QStyle::PM_DefaultFrameWidth, nullptr, this);
        const QMargins margins = textMargins();
        return width() - 2 * frame - margins.left() - margins.right() - 6;
    }
    // Starts from base_ on each call and not from the font in use, so the type grows back when the
    // text gets shorter or the box wider. A size in points shrinks by a tenth a step: 9 becomes
    // 8.1, then 7.29, and the last step ends near 3.87, the first size not above 4. A figure still
    // too wide then loses its right end.
    void fit()
    {
        QFont font = base_;
        while (QFontMetrics(font).horizontalAdvance(text()) > room()) {
            // pointSizeF() is -1 for a font sized in pixels, which therefore takes the second
            // branch. Its whole-number division still shrinks at every step, 10 to 9 and 6 to 5,
            // and stops at 5. The break ends the loop for a box too narrow at any size.
            if (font.pointSizeF() > 4)
                font.setPointSizeF(font.pointSizeF() * 0.9);
            else if (font.pixelSize() > 5)
                font.setPixelSize(font.pixelSize() * 9 / 10);
            else
                break;
        }
        // Set only on a real difference, as fit() runs at every resize and a font change makes Qt
        // measure and paint the edit again.
        if (font != this->font())
            setFont(font);
        // Scrolls a text that is still too wide back to its start, where the sign and the first
        // digit stand.
        setCursorPosition(0);
    }

    // The base class is complete before this member is made, so font() already answers with the
    // edit's own font, and a fit() before set_base_font() has a usable size.
    QFont base_ = font();
};

// Adds one row, a caption and its read-only figure, and returns the edit for fill_summary() to
// write to. Neither widget gets a parent here: adding them to the grid makes the box that carries
// the grid their owner.
QLineEdit* summary_edit(QGridLayout* grid, int row, const QString& label, const QColor& colour,
                        bool bold)
{
    auto* caption = new QLabel(label);
    QFont font = caption->font();
    font.setBold(bold);
    caption->setFont(font);
    QPalette pal = caption->palette();
    pal.setColor(QPalette::WindowText, colour);
    caption->setPalette(pal);
    auto* edit = new figure_edit;
    // The edit shares the caption's font as its base, so a bold caption has a bold figure even
    // after it has been shrunk.
    edit->set_base_font(font);
    edit->setPalette(pal);
    grid->addWidget(caption, row, 0);
    grid->addWidget(edit, row, 1);
    return edit;
}

const char* const standing_text =
    "Use the Trade Creator to experiment with combinations of trades - combining trades allows "
    "us to craft specific risk profiles";

// Headers and widths go by column and must stay equal in number and order with the cells that
// fill_trade_list() puts in a row; its loops count six columns.
const char* const grid_headers[] = {"Type", " Action", "Underlying", "Stake", "Strike", "Expiry"};
const int grid_widths[] = {120, 60, 70, 70, 70, 120};

} // namespace

// --- Construction -------------------------------------------------------------------------------

TTradeCreator::TTradeCreator(QWidget* parent, const program_context& context,
                             trade_creator_owner& owner, portfolio* user_portfolio)
    : QMainWindow(parent, Qt::Window),
      creator_(std::make_unique<trade_creator>(user_portfolio, context.install_dir())),
      install_dir_(context.install_dir()), context_(context), owner_(owner)
{
    // close() also deletes the window, so it must be made with new, and a pointer kept to it is
    // good only until it closes.
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("TradeCreator"));
    setWindowTitle(QStringLiteral("Trade Creator"));
    // The widgets and the items of the grid's popup must exist before show_state(), which enables
    // and fills them without checking.
    build();
    build_menu();
    resize(1002, 515);
    // Equal bounds fix the width at 1002, while the height stays free to grow.
    setMinimumWidth(1002);
    setMaximumWidth(1002);
    show_state();
    SymbolEdit->setFocus();
}

TTradeCreator::~TTradeCreator() = default;

// The caller gets a pointer to look at and not to delete: the window deletes itself when it is
// closed, and the pointer is stale from then on.
TTradeCreator* OpenTradeCreator(QWidget* parent, const program_context& context,
                                trade_creator_owner& owner, portfolio* user_portfolio)
{
    auto* window = new TTradeCreator(parent, context, owner, user_portfolio);
    show_window_centred(*window);
    return window;
}

// Lays the parts out in four columns and five rows. Only columns 1 and 2 stretch, so the charts
// and the leg grid take the spare width. Rows 0 and 2 share the spare height, which leaves the
// closing-time bar, the action box and the status line at their natural height.
void TTradeCreator::build()
{
    auto* central = new QWidget(this);
    auto* grid = new QGridLayout(central);
    grid->setContentsMargins(4, 4, 4, 4);
    grid->setSpacing(4);

    // The painters hold only the window and look up creator_ when they run, so a new prediction,
    // leg or chart kind needs a repaint of the box and no new painter.
    GroupBox1 = new trade_creator_box(central, "Probabilistic Prediction",
                                      [this](platform::canvas& c, int w, int h) {
                                          paint_trade_creator_prediction(c, *creator_, w, h);
                                      });
    GroupBox1->setObjectName(QStringLiteral("GroupBox1"));
    GroupBox1->setToolTip(QStringLiteral("A probabilistic estimate of the stock price movement"));
    GroupBox2 = new trade_creator_box(central, "Payoff",
                                      [this](platform::canvas& c, int w, int h) {
                                          paint_trade_creator_payoff(c, *creator_, w, h);
                                      });
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    GroupBox2->setToolTip(QStringLiteral("The probability of achieving a given return"));

    TimeControlBar = new QScrollBar(Qt::Horizontal, central);
    TimeControlBar->setObjectName(QStringLiteral("TimeControlBar"));
    TimeControlBar->setRange(0, 100);
    TimeControlBar->setPageStep(5);
    TimeControlBar->setValue(50);
    TimeControlBar->setToolTip(QStringLiteral("Vary the Closing Time for the Trade"));
    // Connected after the value is set, so that placing the bar at its middle is not taken for a
    // move by the user.
    connect(TimeControlBar, &QScrollBar::valueChanged, this, &TTradeCreator::TimeControlBarChange);
    TimeSliceEdit = new QLineEdit(central);
    TimeSliceEdit->setReadOnly(true);
    TimeSliceEdit->setToolTip(QStringLiteral("The intended closing time for the trade"));

    grid->addWidget(build_choice_box(), 0, 0);
    grid->addWidget(GroupBox1, 0, 1);
    grid->addWidget(GroupBox2, 0, 2);
    grid->addWidget(build_chart_buttons(), 0, 3);
    grid->addWidget(TimeControlBar, 1, 1, 1, 2);
    grid->addWidget(TimeSliceEdit, 1, 3);
    grid->addWidget(build_trade_selection(), 2, 0);
    grid->addWidget(build_trade_box(), 2, 1, 1, 2);
    grid->addWidget(build_summary_box(), 2, 3);
    grid->addWidget(build_action_box(), 3, 0, 1, 4);
    // One line whatever the message: a long reason is cut to the line (whole in its tip)
    // rather than pushing the rest of the window up.
    StatusBar = new status_line_label(platform::cp1252_to_qstring(standing_text), central);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    StatusBar->setMargin(2);
    StatusBar->setToolTip(StatusBar->text());
    grid->addWidget(StatusBar, 4, 0, 1, 4);
    grid->setRowStretch(0, 1);
    grid->setRowStretch(2, 1);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(2, 1);
    setCentralWidget(central);
}

QGroupBox* TTradeCreator::build_choice_box()
{
    auto* box = new QGroupBox(QStringLiteral("Choose your Stock and Analysis"));
    box->setObjectName(QStringLiteral("GroupBox3"));
    auto* grid = new QGridLayout(box);
    SymbolEdit = new QLineEdit;
    MarketListBox = new QListWidget;
    for (const std::string& market : trade_creator::markets())
        MarketListBox->addItem(platform::cp1252_to_qstring(market));
    // A market is current from the start, so Load has one to pass on even when the user has typed
    // only a symbol.
    MarketListBox->setCurrentRow(0);
    MarketListBox->setMaximumHeight(60);
    LoadPredictorBtn = new QPushButton(QStringLiteral("Load"));
    PredictorListBox = new QListWidget;
    PredictorListBox->setMaximumHeight(60);
    ConfirmBtn = new QPushButton(QStringLiteral("Select"));
    grid->addWidget(new QLabel(QStringLiteral("Symbol")), 0, 0);
    grid->addWidget(SymbolEdit, 0, 1);
    grid->addWidget(new QLabel(QStringLiteral("Market")), 1, 0);
    grid->addWidget(MarketListBox, 1, 1);
    grid->addWidget(LoadPredictorBtn, 2, 1);
    // The list spans the box's width, so that an entry shows whole.
    grid->addWidget(new QLabel(QStringLiteral("Analyzers")), 3, 0, 1, 2);
    grid->addWidget(PredictorListBox, 4, 0, 1, 2);
    grid->addWidget(ConfirmBtn, 5, 1);
    connect(LoadPredictorBtn, &QPushButton::clicked, this, &TTradeCreator::LoadPredictorBtnClick);
    connect(ConfirmBtn, &QPushButton::clicked, this, &TTradeCreator::ConfirmBtnClick);
    box->setMaximumWidth(190);
    return box;
}

QGroupBox* TTradeCreator::build_chart_buttons()
{
    auto* box = new QGroupBox(QStringLiteral("Choose Graph Type"));
    box->setObjectName(QStringLiteral("GroupBox7"));
    auto* column = new QVBoxLayout(box);
    column->setSpacing(2);
    // Makes a button with its small explanation below it. The captures by reference are used only
    // while this function runs; the connection keeps its own copy of the handler and not a
    // reference to these locals.
    auto add = [&](QPushButton*& button, const char* text, const char* explanation,
                   void (TTradeCreator::*handler)()) {
        button = new QPushButton(QString::fromLatin1(text));
        auto* label = new QLabel(QString::fromLatin1(explanation));
        label->setWordWrap(true);
        QFont small = label->font();
        small.setPointSizeF(small.pointSizeF() * 0.8);
        label->setFont(small);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        column->addWidget(button);
        column->addWidget(label);
        connect(button, &QPushButton::clicked, this, handler);
    };
    add(PriceProbBtn, "Price Probability",
        "Display the probability of achieving a certain price at the chosen expiration date",
        &TTradeCreator::PriceProbBtnClick);
    add(ProfPriceBtn, "Profit-Price", "Payoff as a function of the price of the underlying security",
        &TTradeCreator::ProfPriceBtnClick);
    add(ProfProbBtn, "Profit Probability",
        "Green is a profit - red is a loss; the more green, the better!",
        &TTradeCreator::ProfProbBtnClick);
    column->addStretch();
    box->setMaximumWidth(200);
    return box;
}

QGroupBox* TTradeCreator::build_trade_selection()
{
    auto* box = new QGroupBox(QStringLiteral("Trade Selection"));
    box->setObjectName(QStringLiteral("GroupBox5"));
    auto* grid = new QGridLayout(box);
    TradeListBox = new QListWidget;
    // The entry is the kind's name itself, which AddTradeBtnClick() parses back into a kind. An
    // entry worded otherwise would not be recognised there, and Add would add nothing.
    for (const trade_kind kind : trade_creator::leg_kinds())
        TradeListBox->addItem(platform::cp1252_to_qstring(std::string(trade_kind_name(kind))));
    TradeListBox->setMaximumHeight(70);
    AddTradeBtn = new QPushButton(QStringLiteral("Add"));
    // More text than the box has room for: it scrolls rather than being cut off.
    auto* explanation = new QPlainTextEdit(QStringLiteral(
        "Select one of the available trades to add to the composite trade;  a dialog box will "
        "appear from which you can set the parameters of the trade. Finally, use the payoff "
        "graph in the upper right corner to inspect the profitability. Or let Velmora search -"));
    // Made to look like a label, with no frame, no background and no focus by click or Tab, while
    // it remains a text that can scroll.
    explanation->setReadOnly(true);
    explanation->setFrameShape(QFrame::NoFrame);
    explanation->viewport()->setAutoFillBackground(false);
    explanation->setFocusPolicy(Qt::NoFocus);
    explanation->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    explanation->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    QFont small = explanation->font();
    small.setPointSizeF(small.pointSizeF() * 0.8);
    explanation->setFont(small);
    explanation->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
    TradeSearchBtn = new QPushButton(QStringLiteral("Trade Search"));
    TradeSearchBtn->setToolTip(QStringLiteral("Exhaustive search of trade combinations"));
    grid->addWidget(new QLabel(QStringLiteral("Type")), 0, 0);
    grid->addWidget(TradeListBox, 0, 1);
    grid->addWidget(AddTradeBtn, 1, 1);
    grid->addWidget(explanation, 2, 0, 1, 2);
    grid->addWidget(TradeSearchBtn, 3, 1);
    connect(AddTradeBtn, &QPushButton::clicked, this, &TTradeCreator::AddTradeBtnClick);
    connect(TradeSearchBtn, &QPushButton::clicked, this, &TTradeCreator::TradeSearchBtnClick);
    box->setMaximumWidth(190);
    return box;
}

QGroupBox* TTradeCreator::build_trade_box()
{
    GroupBox6 = new QGroupBox(QStringLiteral("Trade"));
    GroupBox6->setObjectName(QStringLiteral("GroupBox6"));
    auto* column = new QVBoxLayout(GroupBox6);
    // Starts with one blank row, and fill_trade_list() keeps one while there are no legs, so the
    // grid is never without a row.
    TradeListGrid = new QTableWidget(1, 6);
    TradeListGrid->setObjectName(QStringLiteral("TradeListGrid"));
    TradeListGrid->verticalHeader()->hide();
    TradeListGrid->verticalHeader()->setDefaultSectionSize(18);
    TradeListGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    TradeListGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    TradeListGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    TradeListGrid->setStyleSheet(QStringLiteral(
        "QTableWidget { selection-background-color: navy; selection-color: white; }"));
    TradeListGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    column->addWidget(TradeListGrid);
    connect(TradeListGrid, &QTableWidget::cellClicked, this,
            [this](int row, int) { TradeListGridMouseUp(row); });

    // The popup belongs to the window, which is where menu_item() starts its search, so
    // show_state() can reach Delete Trade and Clear All as it would an item of the menu bar.
    TradeListPopup = new QMenu(this);
    add_menu_item(TradeListPopup, items::DeleteTradeMI, QStringLiteral("Delete Trade"), this,
                  [this] { DeleteTradeMIClick(); });
    TradeListPopup->addSeparator();
    add_menu_item(TradeListPopup, items::ClearAllMI, QStringLiteral("Clear All"), this,
                  [this] { ClearAllMIClick(); });
    // The popup is given the same row handler as a plain click, because Delete Trade acts on
    // clicked_row_ and not on the grid's selection.
    connect_grid_popup(*TradeListGrid, *TradeListPopup,
                       [this](int row) { TradeListGridMouseUp(row); });
    return GroupBox6;
}

QGroupBox* TTradeCreator::build_summary_box()
{
    // Kept as a member because ComposePrintPage() copies the whole box onto the sheet: a change to
    // its look or size changes the printed page too.
    GroupBox4 = new QGroupBox(QStringLiteral("Summary Output"));
    GroupBox4->setObjectName(QStringLiteral("GroupBox4"));
    auto* grid = new QGridLayout(GroupBox4);
    const QColor blue(0, 0, 255), red(255, 0, 0), black(0, 0, 0);
    MaxProfitEdit = summary_edit(grid, 0, QStringLiteral("Maximum Profit"), blue, false);
    ProbProfitEdit = summary_edit(grid, 1, QStringLiteral("Probability of Profit"), blue, false);
    MaxLossEdit = summary_edit(grid, 2, QStringLiteral("Maximum Loss"), red, false);
    MaxLossEdit->setToolTip(QStringLiteral(
        "WARNING! This is a maximum loss as calculated by the model only; potential loss may be "
        "much higher"));
    ProbLossEdit = summary_edit(grid, 3, QStringLiteral("Probability of Loss"), red, false);
    AvgProfitEdit = summary_edit(grid, 4, QStringLiteral("Average Profit"), black, true);
    GroupBox4->setMaximumWidth(260);
    return GroupBox4;
}

QGroupBox* TTradeCreator::build_action_box()
{
    auto* box = new QGroupBox(QStringLiteral("Action"));
    box->setObjectName(QStringLiteral("GroupBox8"));
    auto* row = new QHBoxLayout(box);
    // Makes one button of the row, added from left to right in the order of the calls. The hint
    // may be null, as for Execute and Quit, which then have no tip.
    auto button = [&](QPushButton*& b, const char* text, const char* hint,
                      void (TTradeCreator::*handler)()) {
        b = new QPushButton(QString::fromLatin1(text));
        if (hint)
            b->setToolTip(QString::fromLatin1(hint));
        row->addWidget(b);
        connect(b, &QPushButton::clicked, this, handler);
    };
    button(TxtToOpenBtn, "Text to Open", "What to say on the phone", &TTradeCreator::TxtToOpenBtnClick);
    button(TxtToCloseBtn, "Text to Close", "What to say on the phone", &TTradeCreator::TxtToCloseBtnClick);
    button(OpenBtn, "Open", "Open the trade", &TTradeCreator::OpenBtnClick);
    button(PrintBtn, "Print", "Print all statistics", &TTradeCreator::PrintBtnClick);
    row->addWidget(new QLabel(QStringLiteral("Number of Trades")));
    // A free text with no validator. ExecuteBtnClick() passes it on trimmed but otherwise as
    // typed, so it is the core that judges whether it is a number of trades.
    NumCopiesEdit = new QLineEdit(QStringLiteral("1"));
    NumCopiesEdit->setMaximumWidth(50);
    row->addWidget(NumCopiesEdit);
    button(ExecuteBtn, "Execute", nullptr, &TTradeCreator::ExecuteBtnClick);
    button(QuitBtn, "Quit", nullptr, &TTradeCreator::QuitBtnClick);
    return box;
}

void TTradeCreator::build_menu()
{
    QMenu* info = menuBar()->addMenu(QStringLiteral("Info"));
    add_menu_item(info, items::TradingStrategyMI, QStringLiteral("Trading Strategy"), this,
                  [this] { HowtoTradeMIClick(); });
    add_menu_item(info, items::OptionStrategiesMI, QStringLiteral("Option Strategies"), this,
                  [this] { OptionStrategies1Click(); });
    add_menu_item(info, items::WhatisthisMI, QStringLiteral("What is this?"), this,
                  [this] { WhatisthisMIClick(); });
    add_menu_item(info, items::HowToUseMI, QStringLiteral("How To Use"), this,
                  [this] { HowToUse1Click(); });
    info->addSeparator();
    add_menu_item(info, items::ClearAnalyzerMI, QStringLiteral("Clear Analyzer"), this,
                  [this] { ClearAnalyzerMIClick(); });
    add_menu_item(info, items::ClearTradeMI, QStringLiteral("Clear Trade"), this,
                  [this] { ClearTradeMIClick(); });
    info->addSeparator();
    add_menu_item(info, items::CloseMI, QStringLiteral("Close"), this, [this] { CloseMIClick(); });
}

// Finds an item by its object name anywhere below the window. show_state() uses the answer without
// a null check, so the items it names must have been made by build().
QAction* TTradeCreator::menu_item(menu_item_name name) const
{
    return find_menu_item(*this, name);
}

// --- What the core says -----------------------------------------------------------------------

void TTradeCreator::show_state()
{
    // Rewrites the widgets from the core in one go, so no handler has to know which of them its
    // action touched. It may be called at any time after build(), and twice in a row does no harm
    // beyond losing the picked leg.
    const trade_creator_buttons& b = creator_->buttons();
    TxtToOpenBtn->setEnabled(b.text_to_open);
    TxtToCloseBtn->setEnabled(b.text_to_close);
    OpenBtn->setEnabled(b.open);
    ExecuteBtn->setEnabled(b.execute);
    ConfirmBtn->setEnabled(b.select);
    AddTradeBtn->setEnabled(b.add);
    TradeSearchBtn->setEnabled(b.trade_search);
    PrintBtn->setEnabled(b.print);
    menu_item(items::DeleteTradeMI)->setEnabled(b.delete_trade);
    menu_item(items::ClearAllMI)->setEnabled(b.clear_all);
    TimeSliceEdit->setText(platform::cp1252_to_qstring(creator_->time_slice_text()));
    // The core's note has the line until it is empty, and then the standing text returns. This
    // replaces whatever a handler put there, which is why the handlers set their own messages only
    // after show_state().
    const std::string& note = creator_->note();
    const QString status = platform::cp1252_to_qstring(note.empty() ? std::string(standing_text) : note);
    if (StatusBar->text() != status)
        StatusBar->set_message(status);
    fill_trade_list();
    fill_summary();
    GroupBox1->update();
    GroupBox2->update();
}

// Builds the grid anew from the core's rows. Row r of the grid is leg r of the core's list, and
// that is what lets a clicked row be passed to delete_leg() as it stands.
void TTradeCreator::fill_trade_list()
{
    const std::vector<trade_creator_row> rows = creator_->rows();
    TradeListGrid->clearContents();
    // With no legs the one row left has no items at all, and TradeListGridMouseUp() knows the
    // blank row by that.
    TradeListGrid->setRowCount(std::max<int>(1, static_cast<int>(rows.size())));
    QStringList headers;
    for (const char* h : grid_headers)
        headers << QString::fromLatin1(h);
    TradeListGrid->setHorizontalHeaderLabels(headers);
    for (int c = 0; c < 6; ++c)
        TradeListGrid->setColumnWidth(c, grid_widths[c]);
    for (int r = 0; r < static_cast<int>(rows.size()); ++r) {
        const trade_creator_row& row = rows[static_cast<std::size_t>(r)];
        const std::string cells[] = {row.type, row.action, row.underlying,
                                     row.stake, row.strike, row.expiry};
        const QColor background(platform::red_of(row.colour), platform::green_of(row.colour),
                                platform::blue_of(row.colour));
        for (int c = 0; c < 6; ++c) {
            auto* item = new QTableWidgetItem(platform::cp1252_to_qstring(cells[c]));
            item->setBackground(background);
            item->setForeground(Qt::black);
            TradeListGrid->setItem(r, c, item);
        }
    }
    // The rows may have moved or gone, so an old row number could now mean another leg. Forgetting
    // it makes the user pick again before each Delete Trade.
    TradeListGrid->clearSelection();
    clicked_row_ = -1;
}

void TTradeCreator::fill_summary()
{
    const trade_creator_summary& s = creator_->summary();
    // Setting a text puts the cursor at its end, even the same text again: a figure is read
    // from its start.
    const auto show = [](QLineEdit* edit, const std::string& text) {
        // The edit puts its own cursor at the start only when the text has changed, since an equal
        // text emits no textChanged; the call below covers that case.
        edit->setText(platform::cp1252_to_qstring(text));
        edit->setCursorPosition(0);
    };
    show(MaxProfitEdit, s.max_profit_text());
    show(ProbProfitEdit, s.prob_profit_text());
    show(MaxLossEdit, s.max_loss_text());
    show(ProbLossEdit, s.prob_loss_text());
    show(AvgProfitEdit, s.avg_profit_text());
}

// Entries go in the core's order, because ConfirmBtnClick() passes the row number on as the
// choice. Clearing the list also drops the current row, so the earlier pick is lost with every
// refill.
void TTradeCreator::fill_candidates()
{
    PredictorListBox->clear();
    for (const trade_creator_candidate& candidate : creator_->candidates()) {
        auto* item = new QListWidgetItem(platform::cp1252_to_qstring(candidate.entry), PredictorListBox);
        item->setToolTip(platform::cp1252_to_qstring(candidate.detail));
    }
}

// --- The predictor -------------------------------------------------------------------------------

void TTradeCreator::LoadPredictorBtnClick()
{
    // Null only when no market is current; the core is then asked with an empty market name and
    // its answer is shown like any other.
    const QListWidgetItem* market = MarketListBox->currentItem();
    creator_->load(bytes_of(SymbolEdit->text()), market ? bytes_of(market->text()) : std::string());
    fill_candidates();
    show_state();
    // This must follow show_state(), which has just enabled or disabled Select by the result of
    // the load. The focus goes there only when there is something to select.
    if (ConfirmBtn->isEnabled())
        ConfirmBtn->setFocus();
}

void TTradeCreator::ConfirmBtnClick()
{
    const QString caption = windowTitle();
    // The row is an index into the core's candidates, and -1 says that nothing is picked.
    const int chosen = PredictorListBox->currentItem() ? PredictorListBox->currentRow() : -1;
    // The title tells the user to wait while select() runs in this thread. The old one was saved
    // above and is put back before any message box appears.
    setWindowTitle(QStringLiteral("Loading Probabilistic Predictor ... please wait"));
    // The bar's place as a fraction from 0 to 1, both ends included: 50 of 100 gives 0.5.
    // ShowCompositeTrade() sets the bar by the same scale.
    const double t = static_cast<double>(TimeControlBar->value()) / TimeControlBar->maximum();
    const select_outcome outcome = creator_->select(chosen, t);
    setWindowTitle(caption);
    switch (outcome) {
    case select_outcome::analyser_gone:
        // The entry that was picked no longer stands for an analyser, so the list is filled again
        // before the message covers the window.
        fill_candidates();
        platform::show_message("That analyzer is no longer in the portfolio");
        break;
    case select_outcome::no_output:
        platform::show_message("That analyzer has no result to predict with");
        break;
    default:
        break;
    }
    show_state();
}

// To be called when the portfolio's analysers have changed. The list is refilled only when the
// core reports a difference, so an unrelated change does not cost the user the row picked in it.
void TTradeCreator::AnalyzersChanged()
{
    if (creator_->refresh_candidates())
        fill_candidates();
}

void TTradeCreator::ClearAnalyzerMIClick()
{
    creator_->clear_analyzer();
    show_state();
}

void TTradeCreator::TimeControlBarChange(int position)
{
    // Without a prediction there is no closing time to move. The bar still slides, and the next
    // Select reads its place.
    if (!creator_->prediction())
        return;
    // Dividing by one more than the maximum keeps the fraction below 1: position 100 gives
    // 100/101, about 0.990, and position 50 gives about 0.495.
    creator_->move_closing_time(static_cast<double>(position) / (TimeControlBar->maximum() + 1));
    show_state();
}

// --- The legs ----------------------------------------------------------------------------------

void TTradeCreator::AddTradeBtnClick()
{
    // Legs can be added only to a new trade, and only once the core has a composite to put them
    // in.
    if (creator_->mode() != trade_creator::mode_new || !creator_->composite())
        return;
    const QListWidgetItem* kind = TradeListBox->currentItem();
    if (!kind) {
        // First the state, then the message: the other way round, show_state() would replace it
        // with the core's note.
        show_state();
        StatusBar->set_message(QStringLiteral("No kind of trade is picked: click one in the "
                                              "list of kinds, then press Add."));
        return;
    }
    const std::string name = bytes_of(kind->text());
    const auto picked = parse_trade_kind(name);
    // The leg is owned here until it is added. An unknown kind or a refusal by new_leg() leaves it
    // null, and the dialog is not opened.
    if (std::unique_ptr<trade> leg = picked ? creator_->new_leg(*picked) : nullptr) {
        // The dialog fills the leg in place. Only when it answers true does the leg move into the
        // core; after a cancel it is destroyed at the end of this block and the trade is as
        // before.
        if (owner_.enter_leg(this, name, *leg, creator_->underlying_symbol(),
                              creator_->underlying_market(), context_.market()))
            creator_->add_leg(std::move(leg));
    }
    show_state();
    // Leads the user on to the payoff chart, cancelled or not, so that the space bar shows it.
    ProfPriceBtn->setFocus();
}

// Notes the leg that Delete Trade will act on. A row outside the grid, or the blank row of an
// empty trade, clears the choice.
void TTradeCreator::TradeListGridMouseUp(int row)
{
    // The order of the tests matters: the range first, then whether the cell has an item, and only
    // then its text, since a blank row has no item to ask.
    if (row < 0 || row >= TradeListGrid->rowCount() || !TradeListGrid->item(row, 0) ||
        TradeListGrid->item(row, 0)->text().isEmpty()) {
        clicked_row_ = -1;
        TradeListGrid->clearSelection();
        return;
    }
    clicked_row_ = row;
    TradeListGrid->selectRow(row);
}

void TTradeCreator::DeleteTradeMIClick()
{
    if (creator_->mode() != trade_creator::mode_new)
        return;
    // Remembered now because show_state() sets clicked_row_ back to -1. The core is called even
    // with -1, so delete_leg() has to accept that value.
    const bool picked = clicked_row_ >= 0;
    creator_->delete_leg(clicked_row_);
    show_state();
    if (!picked)
        StatusBar->set_message(QStringLiteral(
            "No leg is picked: click a leg's row in the list of the trade, then choose Delete "
            "Trade."));
}

void TTradeCreator::ClearAllMIClick()
{
    if (creator_->mode() != trade_creator::mode_new)
        return;
    creator_->clear_legs();
    show_state();
}

// The same as Clear All of the popup, including that it does nothing unless the trade is a new
// one.
void TTradeCreator::ClearTradeMIClick() { ClearAllMIClick(); }

// Puts an existing composite in the window, in the given mode of the core, and brings the window
// to the front. It takes ownership of the composite; a null one leaves the window untouched and
// where it is.
void TTradeCreator::ShowCompositeTrade(std::unique_ptr<composite_trade> composite, int mode)
{
    if (!composite)
        return;
    creator_->show_composite(std::move(composite), mode);
    // The composite has been moved into the core by now, so the symbol is asked of the core and no
    // longer of the argument.
    SymbolEdit->setText(platform::cp1252_to_qstring(creator_->underlying_symbol()));
    if (mode != trade_creator::mode_new) {
        // The analysers the core chose from, the one it chose, and where its closing time
        // stands, as after Load and Select by hand.
        const auto markets = MarketListBox->findItems(platform::cp1252_to_qstring(creator_->underlying_market()),
                                                      Qt::MatchExactly);
        // A market that is not in the list leaves the row that was current.
        if (!markets.isEmpty())
            MarketListBox->setCurrentItem(markets.front());
        fill_candidates();
        // The ids run in step with the entries that fill_candidates() has just made, so the index
        // of the matching id is the row to mark. With no match no row is marked here.
        const auto& ids = creator_->candidate_ids();
        for (std::size_t i = 0; i < ids.size(); ++i)
            if (ids[i] == creator_->predictor_id())
                PredictorListBox->setCurrentRow(static_cast<int>(i));
        if (const histo2D* prediction = creator_->prediction()) {
            // Where Select, pressed again, finds the same slice.
            const double t = closing_fraction_of(*prediction, creator_->closing_slice_index());
            // Without the blocker, setValue() would run TimeControlBarChange() and move the
            // closing time that is only to be shown. That handler divides by 101: for a bar set to
            // 50 it would ask for about 0.495 in place of 0.5.
            const QSignalBlocker quiet(TimeControlBar);
            // Adding 0.5 rounds to the nearest step, as the cast alone cuts off: 0.29 times 100
            // comes out just under 29 in a double and would become 28.
            TimeControlBar->setValue(static_cast<int>(t * TimeControlBar->maximum() + 0.5));
        }
    }
    show_state();
    raise();
    activateWindow();
}

// --- Actions -----------------------------------------------------------------------------------

void TTradeCreator::OpenBtnClick()
{
    creator_->open();
    show_state();
    // show_state() has just set the button from the core's answer, so an enabled Execute means
    // that the trade may go on to its next step.
    if (ExecuteBtn->isEnabled())
        ExecuteBtn->setFocus();
}

void TTradeCreator::ExecuteBtnClick()
{
    // The time is taken at the click and passed in, so the core does not read a clock of its own
    // for this call.
    const execute_outcome outcome =
        creator_->execute(bytes_of(NumCopiesEdit->text().trimmed()), platform::Now());
    if (outcome == execute_outcome::nothing) {
        show_state();  // the status line says why
        return;
    }
    // Any other outcome ends the window's work. Closing also deletes it, so nothing of the window
    // should be used after this line.
    close();
}

void TTradeCreator::QuitBtnClick() { close(); }
void TTradeCreator::CloseMIClick() { close(); }

// Every way of closing comes through here: Quit, Close, a finished Execute and the window frame.
// Qt deletes the closed window only later, from the event loop, so the core gives up the user's
// portfolio now and does not hold on to it in between.
void TTradeCreator::closeEvent(QCloseEvent* event)
{
    creator_->forget_portfolio();
    QMainWindow::closeEvent(event);
}

// --- Charts ------------------------------------------------------------------------------------

void TTradeCreator::choose_chart(trade_creator_chart kind, const char* hint)
{
    // Changes which chart the right-hand box shows. The legs and figures stay as they are, so a
    // repaint of that one box is enough and the picked leg keeps its mark, which show_state()
    // would clear.
    creator_->choose_chart(kind);
    GroupBox2->setToolTip(QString::fromLatin1(hint));
    GroupBox2->update();
}

void TTradeCreator::PriceProbBtnClick()
{
    choose_chart(trade_creator_chart::price_probability,
                 "The probability of achieving a given price at closing time");
}

void TTradeCreator::ProfPriceBtnClick()
{
    choose_chart(trade_creator_chart::profit_price, "Profit as a function of the share price");
    // Passes the focus to the next chart's button. After a leg has been added the space bar thus
    // steps through Profit-Price, Profit Probability and Price Probability, where the chain ends.
    ProfProbBtn->setFocus();
}

void TTradeCreator::ProfProbBtnClick()
{
    choose_chart(trade_creator_chart::profit_probability, "Probability of profit for this trade");
    PriceProbBtn->setFocus();
}

// Paints one kind of chart into a picture of the box's present size, without its caption and
// without changing what the window shows. The caller owns the picture. When drawn is given, it
// tells whether the painter had anything to show.
std::unique_ptr<platform::bitmap> TTradeCreator::RenderPayoff(trade_creator_chart kind, bool* drawn)
{
    const trade_creator_chart shown = creator_->chart();
    // The painter reads the kind from the core, so the core is switched for the length of the
    // painting and set back below. No repaint is asked for in between, and the screen keeps its
    // chart.
    creator_->set_chart(kind);
    auto picture = std::make_unique<platform::bitmap>(GroupBox2->width(), GroupBox2->height());
    picture->fill(0xFFFFFF);
    bool painted = false;
    {
        // The canvas ends with this block, so it has let go of the picture before the picture is
        // handed on.
        platform::canvas canvas(*picture);
        painted = paint_trade_creator_payoff(canvas, *creator_, picture->width(), picture->height());
    }
    creator_->set_chart(shown);
    if (drawn)
        *drawn = painted;
    return picture;
}

// --- Orders, printing and help --------------------------------------------------------------------

QDialog* TTradeCreator::show_text(const QString& caption, const std::string& text, int width,
                                  int height)
{
    // The view may be null, in which case there is nothing to place and last_text_view_ keeps its
    // earlier value. Callers pass Windows-1252 text, which is converted here.
    QDialog* view = show_text_view(this, caption, platform::cp1252_to_qstring(text), width, height);
    if (view) {
        show_window_in_corner(*view, screen_corner::bottom_right);
        // Guarded: the view may go first, or with this window.
        last_text_view_ = view;
    }
    return view;
}

void TTradeCreator::TxtToOpenBtnClick()
{
    if (!creator_->composite())
        return;
    show_text(QStringLiteral("Say To Broker ..."), creator_->open_order_text(context_.market()),
              350, 200);
}

void TTradeCreator::TxtToCloseBtnClick()
{
    if (!creator_->composite())
        return;
    show_text(QStringLiteral("Say To Broker ..."), creator_->close_order_text(), 350, 200);
}

// Makes the printed sheet from three charts, the leg grid and the summary. It answers null when
// there is no prediction picture, no composite or no leg in it, or when a box could not be
// captured.
std::unique_ptr<platform::bitmap> TTradeCreator::ComposePrintPage()
{
    const composite_trade* composite = creator_->composite();
    if (!creator_->prediction_picture() || !composite || composite->get_num_trades() == 0)
        return nullptr;
    // A chart with nothing to show prints as a blank tile rather than a missing one.
    auto blank_unless_drawn = [this](trade_creator_chart kind) {
        bool drawn = false;
        auto picture = RenderPayoff(kind, &drawn);
        // Wipes anything the painter left behind before it reported that there was nothing to
        // draw.
        if (!drawn)
            picture->fill(0xFFFFFF);
        return picture;
    };
    const auto price_prob = blank_unless_drawn(trade_creator_chart::price_probability);
    const auto profit_price = blank_unless_drawn(trade_creator_chart::profit_price);
    const auto profit_prob = blank_unless_drawn(trade_creator_chart::profit_probability);
    // Printing leaves the window on the profit probability chart, whichever was shown before. The
    // three pictures above do not depend on it, as each was rendered with its own kind.
    choose_chart(trade_creator_chart::profit_probability, "Probability of profit for this trade");
    const auto trades = capture_group_box(this, GroupBox6);
    const auto summary = capture_group_box(this, GroupBox4);
    if (!trades || !summary)
        return nullptr;
    // Pictures and rectangles pair up by position. The rectangles are fractions of a page of 1024
    // by 768: one half is cut in thirds for the charts, the other gives two thirds to the legs and
    // one to the summary. The bitmaps are lent as raw pointers and stay owned by the locals here.
    return compose_bitmaps({price_prob.get(), profit_price.get(), profit_prob.get(), trades.get(),
                            summary.get()},
                           {rectangle(0, 0.5, 0, 0.333), rectangle(0, 0.5, 0.333, 0.666),
                            rectangle(0, 0.5, 0.666, 1), rectangle(0.5, 1, 0, 0.666),
                            rectangle(0.5, 1, 0.666, 1)},
                           1024, 768);
}

void TTradeCreator::PrintBtnClick()
{
    // An empty refusal means that printing may go ahead. The composite is used below without a
    // check, so print_refusal() must refuse whenever there is none.
    const std::string refusal = creator_->print_refusal();
    if (!refusal.empty()) {
        StatusBar->set_message(platform::cp1252_to_qstring(refusal));
        return;
    }
    const std::string title = creator_->composite()->get_id();
    const auto page = ComposePrintPage();
    if (!page) {
        log_error("TC : print bitmap : tile failed");
        return;
    }
    // An error of the printing is logged and goes no further, since Qt does not support an
    // exception that leaves a slot.
    try {
        print_bitmap(page.get(), title, 1);
    } catch (const std::exception& e) {
        log_error(e.what());
    }
}

void TTradeCreator::show_help_text(const char* folder, const char* file, const char* caption,
                                   int width, int height)
{
    // Help texts are looked up under doc in the installation folder. An empty path or a missing
    // file opens no view and says nothing.
    const std::string path = build_data_path(install_dir_, {"doc", folder, file});
    // With an error code the test answers false when the file system reports an error, where the
    // plain form would throw.
    std::error_code ec;
    if (path.empty() || !std::filesystem::is_regular_file(path, ec))
        return;
    std::string text;
    append_file_to_string(text, path);
    show_text(QString::fromLatin1(caption), text, width, height);
}

void TTradeCreator::WhatisthisMIClick()
{
    show_help_text("what_is", "tradecreate_whatis.txt", "Trade Creator", 350, 400);
}

void TTradeCreator::HowToUse1Click()
{
    show_help_text("how_to", "tradecreate_howto.txt", "Trade Creator Controls", 350, 305);
}

void TTradeCreator::HowtoTradeMIClick()
{
    // Handed over without a look at the file first; the answer, false when it cannot be opened, is
    // not used here.
    owner_.open_document(context_.installation_file("doc/trading_strategies.html"), context_);
}

void TTradeCreator::OptionStrategies1Click()
{
    const std::string path = context_.installation_file("third_party/liffe_option_strategies.pdf");
    std::error_code ec;
    // Tested before the opener is asked, so that a missing document gets a message of its own and
    // no program is started for it.
    if (!std::filesystem::is_regular_file(path, ec)) {
        platform::show_message("I cannot find the required document");
        return;
    }
    owner_.open_document(path, context_);
}

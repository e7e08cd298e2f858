/*
 * Builds the small modal forms that ask for a chart's parameters and writes the answers through
 * references its caller owns. The base class lays out a group box, a button row and a status bar;
 * each derived form then fills them through add_edit, add_list and add_button, in the order the
 * controls are to appear. On Create the widget text is turned into cp1252 strings, interpreted,
 * and stored in the caller's variables together with an accepted flag. Those variables are written
 * from the click handlers, so they must outlive the dialog.
 */
#include "ui/charts/chart_creator_dialogs.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QStatusBar>
#include <QVBoxLayout>

#include "charts/chart_creators.h"
#include "equity/data_selection.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "ui/common/frame_placement.h"

namespace {

// The entries must be zero-terminated Latin-1 strings. Their order becomes the row order, so a
// preselected index of 0 means the first name in the table.
QStringList items_of(const auto& texts)
{
    QStringList items;
    for (const char* t : texts)
        items << QString::fromLatin1(t);
    return items;
}

} // namespace

// --- The shared form ------------------------------------------------------------------------

chart_creator_dialog::chart_creator_dialog(QWidget* parent, const QString& caption,
                                           const QString& status, const QString& group,
                                           bool centred_on_screen)
    : QDialog(parent), centred_on_screen_(centred_on_screen)
{
    setWindowTitle(caption);
    setModal(true);
    auto* outer = new QVBoxLayout(this);
    // With no bottom margin the status bar sits flush against the window's lower edge.
    outer->setContentsMargins(8, 8, 8, 0);
    ParamsBox = new QGroupBox(group, this);
    ParamsBox->setObjectName(QStringLiteral("ParamsBox"));
    controls_ = new QVBoxLayout(ParamsBox);
    outer->addWidget(ParamsBox, 1);
    buttons_ = new QWidget(this);
    auto* row = new QHBoxLayout(buttons_);
    row->setContentsMargins(0, 0, 0, 0);
    // The stretch goes in before any button, so buttons added later gather at the right in the
    // order of the add_button calls.
    row->addStretch(1);
    outer->addWidget(buttons_);
    auto* bar = new QStatusBar(this);
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setSizeGripEnabled(false);
    StatusText = new QLabel(status, bar);
    bar->addWidget(StatusText, 1);
    outer->addWidget(bar);
}

// An empty label adds no label widget at all. ParamsBox owns what is added here, so callers keep
// the returned pointer without freeing it.
QLineEdit* chart_creator_dialog::add_edit(const char* name, const QString& label,
                                          const QString& text)
{
    if (!label.isEmpty())
        controls_->addWidget(new QLabel(label, ParamsBox));
    auto* edit = new QLineEdit(text, ParamsBox);
    edit->setObjectName(QLatin1String(name));
    controls_->addWidget(edit);
    return edit;
}

QListWidget* chart_creator_dialog::add_list(const char* name, const QString& label,
                                            const QStringList& items, int selected,
                                            int visible_rows)
{
    if (!label.isEmpty())
        controls_->addWidget(new QLabel(label, ParamsBox));
    auto* list = new QListWidget(ParamsBox);
    list->setObjectName(QLatin1String(name));
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    list->addItems(items);
    // An index outside the list, such as -1, preselects nothing; first_selected then gives an
    // empty string until an entry is picked.
    if (selected >= 0 && selected < list->count()) {
        list->setCurrentRow(selected);
        list->scrollToItem(list->item(selected));
    }
    // The first row serves as the measure for all, so this must follow addItems. A row of 17
    // pixels, 6 visible rows and a frame of 1 give 17 * 6 + 2 * 1 + 2 = 106; longer lists scroll.
    list->setFixedHeight(list->sizeHintForRow(0) * visible_rows + 2 * list->frameWidth() + 2);
    controls_->addWidget(list);
    return list;
}

QPushButton* chart_creator_dialog::add_button(const char* name, const QString& caption)
{
    auto* button = new QPushButton(caption, buttons_);
    button->setObjectName(QLatin1String(name));
    // The cast holds because the constructor gave buttons_ a QHBoxLayout; another layout type
    // there would need a change here too.
    static_cast<QHBoxLayout*>(buttons_->layout())->addWidget(button);
    return button;
}

QString chart_creator_dialog::first_selected(const QListWidget* list)
{
    for (int i = 0; i < list->count(); ++i)
        if (list->item(i)->isSelected())
            return list->item(i)->text();
    return {};
}

// The base class may position the dialog itself, so the placement comes after it. The parent can
// be a widget inside a larger window, hence parent->window(). A form with no parent that is not
// meant for the screen's centre stays where it is.
void chart_creator_dialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (centred_on_screen_)
        place_window_centred(*this);
    else if (const QWidget* parent = parentWidget())
        place_window_centred_over(*this, *parent->window());
}

// --- Select Price Data ----------------------------------------------------------------------

TCreateDataSelection::TCreateDataSelection(QWidget* parent, platform::TDateTime start,
                                           platform::TDateTime end, bool& accepted,
                                           data_selection& selection)
    : chart_creator_dialog(parent, QStringLiteral("Select Price Data"),
                           QStringLiteral("Select Data for Analysis"),
                           QStringLiteral("Enter Parameters"), false),
      start_(start), end_(end), accepted_(accepted), selection_(selection)
{
    setObjectName(QStringLiteral("CreateDataSelection"));
    // For display only: the text drops the seconds, while start_ and end_ keep the exact times
    // that CreateBtnClick passes on.
    const auto shown = [](platform::TDateTime t) {
        return platform::cp1252_to_qstring(platform::FormatDateTime("dd mmm yyyy hh:nn", t));
    };
    FromEdit = add_edit("FromEdit", QStringLiteral("Start Time"), shown(start));
    FromEdit->setReadOnly(true);
    ToEdit = add_edit("ToEdit", QStringLiteral("Finish Time"), shown(end));
    ToEdit->setReadOnly(true);
    TypeListBox = add_list("TypeListBox", QStringLiteral("Detail Level"),
                           items_of(detail_level_names), 0, 6);
    auto* note = new QLabel(QStringLiteral("Choose a sampling level which gives appropriately "
                                           "sized datasets for any subsequent analysis"),
                            ParamsBox);
    note->setWordWrap(true);
    // controls_ is private to the base class, so the note reaches the same layout through
    // ParamsBox and lands below the list.
    ParamsBox->layout()->addWidget(note);
    CreateBtn = add_button("CreateBtn", QStringLiteral("Create"));
    CreateBtn->setDefault(true);
    QuitBtn = add_button("QuitBtn", QStringLiteral("Quit"));
    connect(CreateBtn, &QPushButton::clicked, this, &TCreateDataSelection::CreateBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &TCreateDataSelection::QuitBtnClick);
}

// Hands the chosen level and the stored period to complete_data_selection, which works on the
// caller's selection directly. An exception is logged and reported, and the early return keeps the
// dialog open for another try; accept() is reached only when nothing was thrown.
void TCreateDataSelection::CreateBtnClick()
{
    try {
        const std::string level = platform::qstring_to_cp1252(first_selected(TypeListBox));
        accepted_ = true;
        complete_data_selection(selection_, start_, end_, level);
    } catch (const std::exception& e) {
        log_error(std::string("Select Price Data : ") + e.what());
        platform::show_message("Some of the parameters appear to be invalid - try again ...");
        return;
    }
    accept();
}

// Lowers the flag explicitly, because an earlier Create that threw has already raised it.
void TCreateDataSelection::QuitBtnClick()
{
    accepted_ = false;
    reject();
}

// --- Create Multi-Chart and Scatter Chart ---------------------------------------------------

second_share_dialog::second_share_dialog(QWidget* parent, const QString& caption,
                                         const QString& status, const QStringList& markets,
                                         const char* create_name, std::string& symbol,
                                         std::string& market, bool& accepted)
    : chart_creator_dialog(parent, caption, status, QStringLiteral("Choose Stock"), true),
      symbol_(symbol), market_(market), accepted_(accepted)
{
    SymbolEdit = add_edit("SymbolEdit", QStringLiteral("Symbol"));
    MarketListBox = add_list("MarketListBox", QStringLiteral("Market"), markets, 0, 4);
    // The derived class supplies the object name, as the two dialogs call this button differently;
    // the click handling is shared.
    create_button_ = add_button(create_name, QStringLiteral("Create"));
    create_button_->setDefault(true);
    QuitBtn = add_button("QuitBtn", QStringLiteral("Quit"));
    connect(create_button_, &QPushButton::clicked, this, &second_share_dialog::CreateBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &second_share_dialog::QuitBtnClick);
}

void second_share_dialog::CreateBtnClick()
{
    // No check that the share is known: the caller looks the pair up itself.
    symbol_ = second_share_symbol(platform::qstring_to_cp1252(SymbolEdit->text()));
    // With no market selected the caller's string keeps the value it came with, so a caller can
    // preset a fallback there.
    const QString market = first_selected(MarketListBox);
    if (!market.isEmpty())
        market_ = platform::qstring_to_cp1252(market);
    accepted_ = true;
    accept();
}

// Writes nothing, so the flag still holds what the caller set before the run.
void second_share_dialog::QuitBtnClick() { reject(); }

TCreateMultiChart::TCreateMultiChart(QWidget* parent, std::string& symbol, std::string& market,
                                     bool& accepted)
    : second_share_dialog(parent, QStringLiteral("Create Multi-Chart"),
                          QStringLiteral("Compare Stocks"), items_of(multi_chart_markets),
                          "CreateBtn", symbol, market, accepted)
{
    setObjectName(QStringLiteral("CreateMultiChart"));
    // A second name for the button the base class made and connected; connecting it again would
    // run the handler twice per click.
    CreateBtn = create_button_;
}

TCreateScatterChart::TCreateScatterChart(QWidget* parent, std::string& symbol,
                                         std::string& market, bool& accepted)
    : second_share_dialog(parent, QStringLiteral("Scatter Chart"),
                          QStringLiteral("Examine the Correlation of Stocks"),
                          items_of(scatter_chart_markets), "SetBtn", symbol, market, accepted)
{
    setObjectName(QStringLiteral("CreateScatterChart"));
    SetBtn = create_button_;
}

// --- Create Histogram -----------------------------------------------------------------------

TCreateHistoChart::TCreateHistoChart(QWidget* parent, bool& accepted, int& bins)
    : chart_creator_dialog(parent, QStringLiteral("Create Histogram"),
                           QStringLiteral("Show the Distribution of Returns"),
                           QStringLiteral("Set the number of bins"), false),
      accepted_(accepted), bins_(bins)
{
    setObjectName(QStringLiteral("CreateHistoChart"));
    // The empty label makes add_edit add the field alone; the group box title already says what to
    // enter.
    NumEdit = add_edit("NumEdit", QString(), QStringLiteral("100"));
    CreateBtn = add_button("CreateBtn", QStringLiteral("Set"));
    CreateBtn->setDefault(true);
    QuitBtn = add_button("QuitBtn", QStringLiteral("Quit"));
    connect(CreateBtn, &QPushButton::clicked, this, &TCreateHistoChart::CreateBtnClick);
    connect(QuitBtn, &QPushButton::clicked, this, &TCreateHistoChart::QuitBtnClick);
}

void TCreateHistoChart::CreateBtnClick()
{
    int bins = 0;
    // The answer is read into a local, so the caller's bin count changes only in the accepted
    // case. Text that is not a whole number leaves the dialog open for correction.
    switch (read_bin_count(platform::qstring_to_cp1252(NumEdit->text()), bins)) {
    case bin_count_answer::not_whole:
        return;
    case bin_count_answer::accepted:
        bins_ = bins;
        accepted_ = true;
        break;
    // Too small a number closes the dialog like a valid one but leaves accepted_ and bins_ alone.
    // The caller must therefore go by the flag, not by the dialog's result code.
    case bin_count_answer::too_few:
        break;
    }
    accept();
}

void TCreateHistoChart::QuitBtnClick() { reject(); }


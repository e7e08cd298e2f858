/*
 * Runs one search in the background and draws its hits bit by bit. The job hands hits over through
 * a rate-limited notice; ShowNewResults moves them to the stores (results_ with links_, and
 * articles_), and RenderPending draws what the panes lack. The sizes of result_blocks_ and
 * article_blocks_ tell how far drawing has come, and their offsets let a mouse press be turned
 * back into an entry for the pop-up menus. A nonzero job_id_ means that the window holds a search,
 * and the job has to be gone before notice_ is.
 */
#include "ui/web_agents/local_doc_search.h"

#include <QAction>
#include <QCloseEvent>
#include <QElapsedTimer>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCharFormat>
#include <QTextCursor>
#include <QTimer>
#include <QVBoxLayout>
#include <algorithm>

#include "context/program_context.h"
#include "platform/coalesced_notice.h"
#include "platform/datetime.h"
#include "platform/text_codec.h"
#include "runtime/job_owner.h"
#include "runtime/page_opener.h"
#include "text/display_excerpt.h"
#include "web/web_address.h"
#include "ui/common/status_line_label.h"
#include "ui/web_agents/local_doc_search_menu_items.h"

namespace search_items = local_doc_search_item;

namespace {

const QColor green(0, 128, 0);
const QColor maroon(128, 0, 0);
const QColor navy(0, 0, 128);
const QColor purple(128, 0, 128);

// A stored article's text comes from a feed or a page and may be a page long on one line:
// the pane shows the head of each, as the headline box does.
QString article_text(const std::string& s)
{
    return platform::cp1252_to_qstring(display_excerpt(s, {1024, 1024}));
}

// Writes one line in its own colour and weight and then opens a new block, which leaves the cursor
// at the start of an empty line. The append functions rely on this when they take
// cursor.position() as the start of an entry.
void append_line(QTextCursor& cursor, const QString& text, const QColor& colour, bool bold)
{
    QTextCharFormat format;
    format.setForeground(colour);
    format.setFontWeight(bold ? QFont::Bold : QFont::Normal);
    cursor.insertText(text, format);
    cursor.insertBlock();
}

QTextCursor end_cursor(QPlainTextEdit* pane)
{
    // A separate cursor on the document, not the pane's own: text added at the end leaves a caret
    // or selection further up where the user put it.
    QTextCursor cursor(pane->document());
    cursor.movePosition(QTextCursor::End);
    return cursor;
}

} // namespace

// upper_bound finds the first start beyond the caret, and the entry before it is the answer; the
// starts must be in ascending order. With starts 1, 50 and 120, caret 50 gives 1, caret 119 also
// gives 1, and caret 0 gives -1.
int block_at_caret(const std::vector<int>& block_starts, int caret)
{
    const auto after = std::upper_bound(block_starts.begin(), block_starts.end(), caret);
    if (after == block_starts.begin())
        return -1;
    return static_cast<int>(after - block_starts.begin()) - 1;
}

std::string news_time_text(double time_created)
{
    return platform::FormatDateTime("dd mmm yyyy hh:nn", time_created);
}

result_pane::result_pane(QWidget* parent) : QPlainTextEdit(parent)
{
    // setReadOnly sets interaction flags of its own, so it has to come before
    // setTextInteractionFlags below, which adds the keyboard.
    setReadOnly(true);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    setUndoRedoEnabled(false);
    // The caret shows where a press selected, also in a read-only pane.
    setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
}

void result_pane::mousePressEvent(QMouseEvent* event)
{
    // Only the left button moves the caret by itself; every press selects here.
    if (event->button() != Qt::LeftButton)
        setTextCursor(cursorForPosition(event->position().toPoint()));
    // The base class moves the caret on a left press, so the signal has to follow it: the slots
    // read textCursor() to find the entry.
    QPlainTextEdit::mousePressEvent(event);
    Q_EMIT pressed();
}

TLocalDocSearch::TLocalDocSearch(QWidget* parent, const program_context& context, std::string market,
                                 bool search_news, bool search_help, std::string query)
    : QMainWindow(parent, Qt::Window), context_(context), market_(std::move(market)),
      query_(std::move(query)), install_dir_(context.install_dir())
{
    setObjectName(QStringLiteral("LocalDocSearch"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(QStringLiteral("Local Search Results"));
    setMinimumSize(360, 435);
    resize(360, 435);

    auto* central = new QWidget(this);
    auto* rows = new QVBoxLayout(central);
    rows->setContentsMargins(2, 2, 2, 2);
    auto* target = new QGroupBox(QStringLiteral("Target"), central);
    auto* target_layout = new QVBoxLayout(target);
    PhraseEdit = new QLineEdit(platform::cp1252_to_qstring(query_), target);
    PhraseEdit->setObjectName(QStringLiteral("PhraseEdit"));
    PhraseEdit->setReadOnly(true);
    target_layout->addWidget(PhraseEdit);
    rows->addWidget(target);

    PageControl = new QTabWidget(central);
    PageControl->setObjectName(QStringLiteral("PageControl"));
    ResultsEdit = new result_pane(PageControl);
    ResultsEdit->setObjectName(QStringLiteral("ResultsEdit"));
    ResultsEdit->setToolTip(QStringLiteral("Click to select"));
    NewsResultsEdit = new result_pane(PageControl);
    NewsResultsEdit->setObjectName(QStringLiteral("NewsResultsEdit"));
    PageControl->addTab(ResultsEdit, QStringLiteral("Local Help"));
    PageControl->addTab(NewsResultsEdit, QStringLiteral("News Archive"));
    // The search's results open where they will be: on the news when only the news is searched.
    PageControl->setCurrentWidget(search_help || !search_news ? ResultsEdit : NewsResultsEdit);
    // tabBarClicked comes from the mouse. currentChanged would also fire for the window's own
    // setCurrentWidget calls and stop the automatic turning after the first one.
    connect(PageControl->tabBar(), &QTabBar::tabBarClicked, this, [this] { tab_chosen_ = true; });
    rows->addWidget(PageControl, 1);

    auto* control = new QGroupBox(QStringLiteral("Search Control"), central);
    auto* control_layout = new QHBoxLayout(control);
    CancelBtn = new QPushButton(QStringLiteral("Stop"), control);
    CancelBtn->setObjectName(QStringLiteral("CancelBtn"));
    QuitBtn = new QPushButton(QStringLiteral("Close"), control);
    QuitBtn->setObjectName(QStringLiteral("QuitBtn"));
    control_layout->addStretch();
    control_layout->addWidget(CancelBtn);
    control_layout->addWidget(QuitBtn);
    rows->addWidget(control);
    setCentralWidget(central);

    StatusText = new status_line_label(QString(), this);
    StatusText->setObjectName(QStringLiteral("StatusText"));
    statusBar()->addWidget(StatusText, 1);

    using T = TLocalDocSearch;
    PopupMenu = new QMenu(this);
    PopupMenu->setObjectName(search_items::PopupMenu.qt());
    OpenFilePMI = add_menu_item(PopupMenu, search_items::OpenFilePMI, QStringLiteral("Open File"), this,
                                &T::OpenFilePMIClick);
    PopupMenu2 = new QMenu(this);
    PopupMenu2->setObjectName(search_items::PopupMenu2.qt());
    OpenOriginPMI = add_menu_item(PopupMenu2, search_items::OpenOriginPMI, QStringLiteral("Open Origin"),
                                  this, &T::OpenOriginPMIClick);
    OpenLink1PMI = add_menu_item(PopupMenu2, search_items::OpenLink1PMI, QStringLiteral("Open Link 1"),
                                 this, &T::OpenLink1PMIClick);
    OpenLink2PMI = add_menu_item(PopupMenu2, search_items::OpenLink2PMI, QStringLiteral("Open Link 2"),
                                 this, &T::OpenLink2PMIClick);
    // Without this policy Qt does not emit customContextMenuRequested. A right press runs the
    // pane's pressed handler before the menu opens, so the menu acts on the entry under the
    // pointer.
    ResultsEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    NewsResultsEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(ResultsEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu->popup(ResultsEdit->mapToGlobal(at)); });
    connect(NewsResultsEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { PopupMenu2->popup(NewsResultsEdit->mapToGlobal(at)); });
    connect(ResultsEdit, &result_pane::pressed, this, [this] { ResultsEditMouseDown(); });
    connect(NewsResultsEdit, &result_pane::pressed, this, [this] { NewsResultsEditMouseDown(); });
    connect(CancelBtn, &QPushButton::clicked, this, [this] { CancelBtnClick(); });
    connect(QuitBtn, &QPushButton::clicked, this, [this] { QuitBtnClick(); });

    // A few appends a second at most, however fast the files go by.
    notice_ = std::make_unique<platform::coalesced_notice>(std::chrono::milliseconds(100),
                                                           [this] { ShowNewResults(); });
    // The job gets a bare pointer to the notice and may call it for as long as it runs, so notice_
    // is made before the job starts and must outlive it.
    platform::coalesced_notice* notice = notice_.get();
    // Help comes before news here, the reverse of the constructor's parameters; both are bool, so
    // the compiler would not catch a swap.
    local_search_request request{install_dir_, market_, query_, search_help, search_news};
    job_id_ = context_.jobs().start(
        std::make_unique<local_search_job>(std::move(request), [notice] { notice->notify(); }),
        [this](job&) { search_ended(); });
    CancelBtn->setEnabled(job_id_ != 0);
}

TLocalDocSearch::~TLocalDocSearch()
{
    // Joined before the notice goes, so nothing of the search reaches this window afterwards.
    stop_search();
}

// May be called again: closeEvent does so first and the destructor once more. exchange clears
// job_id_ before discard runs, so ShowNewResults or search_ended, if called from then on, finds 0
// and returns.
void TLocalDocSearch::stop_search()
{
    if (job_id_ != 0)
        context_.jobs().discard(std::exchange(job_id_, 0));
}

void TLocalDocSearch::ShowNewResults()
{
    // A notice may arrive after the job has gone; then the id is 0 or finds nothing, and there is
    // nothing to take.
    auto* job = job_id_ != 0 ? dynamic_cast<local_search_job*>(context_.jobs().find(job_id_))
                             : nullptr;
    if (job == nullptr)
        return;
    local_search_delivery d = job->take_results();

    // results_ and links_ are parallel: entry k of one belongs to entry k of the other. Both must
    // have grown before RenderPending runs, since append_help_block reads links_[k].
    std::move(d.help_hits.begin(), d.help_hits.end(), std::back_inserter(results_));
    std::move(d.help_links.begin(), d.help_links.end(), std::back_inserter(links_));
    std::move(d.articles.begin(), d.articles.end(), std::back_inserter(articles_));
    RenderPending();
    show_pane_with_results();

    // With neither target changed, the status line keeps what it says, for example the entry last
    // selected.
    if (!d.help_changed && !d.news_changed)
        return;
    // One pair of counts is shown, that of the target the job names as the latest, such as "Found
    // : 3 Searched : 120".
    const bool news = d.news_last;
    const int found = news ? d.news_found : d.help_found;
    const int searched = news ? d.news_searched : d.help_searched;
    QString status = QStringLiteral("Found : %1 Searched : %2").arg(found).arg(searched);
    if (d.phrase_after_no_match)
        status += QStringLiteral(" (nothing matched it as an expression: searched as the exact "
                                 "phrase)");
    else if (d.searched_as_phrase)
        status += QStringLiteral(" (searched as the exact phrase)");
    StatusText->setText(status);
    // The title names the search, not the file read last: the hits name their files.
    const QString phrase = PhraseEdit->text().trimmed();
    setWindowTitle(phrase.isEmpty() ? QStringLiteral("Local Search Results")
                                    : QStringLiteral("Local Search Results : %1").arg(phrase));
}

void TLocalDocSearch::show_pane_with_results()
{
    // Until the user picks a tab: an empty pane in front gives way to the one that has hits.
    if (tab_chosen_)
        return;
    // The front tab changes just when it is empty and the other one is not, so a pane that shows
    // hits stays in front when the other gets some too.
    if (PageControl->currentWidget() == ResultsEdit && results_.empty() && !articles_.empty())
        PageControl->setCurrentWidget(NewsResultsEdit);
    else if (PageControl->currentWidget() == NewsResultsEdit && articles_.empty() &&
             !results_.empty())
        PageControl->setCurrentWidget(ResultsEdit);
}

void TLocalDocSearch::RenderPending()
{
    // A bounded slice of time per turn of the event loop, each pane's inserts in one edit
    // block (one layout), so a search with thousands of hits never holds the window up.
    constexpr qint64 slice_ms = 25;
    // The clock is read once per ten entries. With 35 hits waiting and time enough, the loop below
    // draws 10, 10, 10 and 5; a batch once begun is finished even if it runs past the 25 ms.
    constexpr std::size_t blocks_per_check = 10;
    QElapsedTimer slice;
    slice.start();
    auto time_left = [&] { return slice.elapsed() < slice_ms; };
    if (result_blocks_.size() < results_.size()) {
        QTextCursor cursor = end_cursor(ResultsEdit);
        cursor.beginEditBlock();
        while (result_blocks_.size() < results_.size() && time_left())
            for (std::size_t n = 0; n < blocks_per_check && result_blocks_.size() < results_.size();
                 ++n)
                append_help_block(cursor, result_blocks_.size());
        cursor.endEditBlock();
    }
    // News waits while help entries use up the slice, and gets its turn in a later one.
    if (article_blocks_.size() < articles_.size() && time_left()) {
        QTextCursor cursor = end_cursor(NewsResultsEdit);
        cursor.beginEditBlock();
        while (article_blocks_.size() < articles_.size() && time_left())
            for (std::size_t n = 0;
                 n < blocks_per_check && article_blocks_.size() < articles_.size(); ++n)
                append_news_block(cursor, articles_[article_blocks_.size()]);
        cursor.endEditBlock();
    }
    const bool more = result_blocks_.size() < results_.size() ||
                      article_blocks_.size() < articles_.size();
    // ShowNewResults also calls this function, perhaps while a turn is already waiting; the flag
    // keeps one timer pending instead of one per call. The timer is bound to this window, so it
    // does not fire after the window is gone.
    if (more && !render_scheduled_) {
        render_scheduled_ = true;
        QTimer::singleShot(0, this, [this] {
            render_scheduled_ = false;
            RenderPending();
        });
    }
}

bool TLocalDocSearch::AllRendered() const
{
    return result_blocks_.size() == results_.size() && article_blocks_.size() == articles_.size();
}

void TLocalDocSearch::append_help_block(QTextCursor& cursor, std::size_t k)
{
    const search_result& r = results_[k];
    // Taken before the first insert, so the offset is that of the number line. k equals
    // result_blocks_.size() at this point, which keeps the offsets ascending for block_at_caret.
    result_blocks_.emplace_back(static_cast<int>(k), cursor.position());
    append_line(cursor, QString::number(k), green, false);
    append_line(cursor, platform::cp1252_to_qstring(r.path), Qt::black, true);
    append_line(cursor, QString::number(r.position), maroon, false);
    append_line(cursor, QStringLiteral(" ... ") + platform::cp1252_to_qstring(r.excerpt) + QStringLiteral(" ... "), navy,
                false);
    append_line(cursor, platform::cp1252_to_qstring(links_[k]), purple, false);
    append_line(cursor, QString(53, QLatin1Char('_')), Qt::black, false);
}

void TLocalDocSearch::append_news_block(QTextCursor& cursor, const news_article& a)
{
    cursor.insertBlock();  // the empty line before each article
    // Taken after the empty line: the first article starts at offset 1, and a press on the empty
    // line above an article selects the one before it, or none for the first.
    article_blocks_.push_back(cursor.position());
    append_line(cursor, article_text(a.origin_url), Qt::black, false);
    append_line(cursor, platform::cp1252_to_qstring(news_time_text(a.time_created)), maroon, false);
    append_line(cursor, article_text(a.body), navy, false);
    if (!a.date_1.empty() || !a.time_1.empty())
        append_line(cursor, article_text(a.date_1 + " " + a.time_1 + " "), maroon, false);
    if (!a.date_2.empty() || !a.time_2.empty())
        append_line(cursor, article_text(a.date_2 + " " + a.time_2 + " "), maroon, false);
    if (!a.link1.empty())
        append_line(cursor, article_text(a.link1), green, false);
    if (!a.link2.empty())
        append_line(cursor, article_text(a.link2), green, false);
}

void TLocalDocSearch::search_ended()
{
    if (job_id_ == 0)
        return;
    // The last hits are fetched while the job can still be found by its id; removing it first
    // would lose them. Drawing them may take further turns, which AllRendered reports.
    ShowNewResults();
    context_.jobs().remove(std::exchange(job_id_, 0));
    CancelBtn->setEnabled(false);
    Q_EMIT SearchEnded();
}

void TLocalDocSearch::ResultsEditMouseDown()
{
    std::vector<int> starts;
    starts.reserve(result_blocks_.size());
    for (const auto& block : result_blocks_)
        starts.push_back(block.second);
    const int block = block_at_caret(starts, ResultsEdit->textCursor().position());
    // The number stored with the offset is the index into results_ and links_, and the one printed
    // in the entry's first line.
    selected_result_ = block < 0 ? -1 : result_blocks_[static_cast<std::size_t>(block)].first;
    StatusText->setText(selected_result_ < 0
                            ? QStringLiteral("No Article Selected")
                            : QStringLiteral("Article Selected : %1").arg(selected_result_));
}

void TLocalDocSearch::NewsResultsEditMouseDown()
{
    selected_article_ = block_at_caret(article_blocks_, NewsResultsEdit->textCursor().position());
    StatusText->setText(selected_article_ < 0
                            ? QStringLiteral("No Article Selected")
                            : QStringLiteral("Article Selected : %1").arg(selected_article_));
}

void TLocalDocSearch::CancelBtnClick()
{
    // The search ends after the file in hand; its finished notice shows what came before.
    if (job_id_ != 0)
        context_.jobs().cancel(job_id_);
    // job_id_ stays set until search_ended runs, so hits found before the stop still arrive.
    CancelBtn->setEnabled(false);
}

void TLocalDocSearch::QuitBtnClick()
{
    close();
}

void TLocalDocSearch::closeEvent(QCloseEvent* event)
{
    // Done here and not left to the destructor, which runs later: with WA_DeleteOnClose the
    // deletion waits for the event loop.
    stop_search();
    QMainWindow::closeEvent(event);
}

void TLocalDocSearch::OpenFilePMIClick()
{
    // -1 means that nothing is selected. It has to be ruled out before the cast, which would turn
    // it into a huge index.
    if (selected_result_ < 0 || static_cast<std::size_t>(selected_result_) >= links_.size())
        return;
    open_help_link(context_.jobs(), links_[static_cast<std::size_t>(selected_result_)],
                   install_dir_);
}

void TLocalDocSearch::open_article_text(const std::string& text)
{
    // Text from the archive: only a web page address is opened, never a file or a program.
    if (const auto address = web_page_address(text))
        open_page(context_.jobs(), *address);
}

void TLocalDocSearch::OpenOriginPMIClick()
{
    // The entry's stored text is used, not the shortened line that the pane shows.
    if (selected_article_ >= 0 && static_cast<std::size_t>(selected_article_) < articles_.size())
        open_article_text(articles_[static_cast<std::size_t>(selected_article_)].origin_url);
}

void TLocalDocSearch::OpenLink1PMIClick()
{
    if (selected_article_ >= 0 && static_cast<std::size_t>(selected_article_) < articles_.size())
        open_article_text(articles_[static_cast<std::size_t>(selected_article_)].link1);
}

void TLocalDocSearch::OpenLink2PMIClick()
{
    if (selected_article_ >= 0 && static_cast<std::size_t>(selected_article_) < articles_.size())
        open_article_text(articles_[static_cast<std::size_t>(selected_article_)].link2);
}

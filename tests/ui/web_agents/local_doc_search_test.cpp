// The Search for Help dialog and the Local Search Results window, driven through their
// controls over a fixture help folder and news archive.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QLabel>
#include <algorithm>
#include <chrono>
#include <sstream>

#include "app/opener_recorder.h"
#include "runtime/job_owner.h"
#include "support/event_wait.h"
#include "support/installation_fixture.h"
#include "ui/web_agents/help_search.h"
#include "ui/web_agents/local_doc_search.h"

namespace {

using namespace std::chrono_literals;
using test_support::run_events_until;

std::string news_element(const std::string& body, double when, const std::string& origin,
                         const std::string& link1)
{
    news_article a;
    a.body = body;
    a.dt_1 = when;
    a.time_created = when;
    a.origin_url = origin;
    a.link1 = link1;
    std::ostringstream out;
    a.write_tagged_text(out);
    return out.str();
}

class recording_help_owner : public help_search_owner {
public:
    void WebSearch(const std::string& query, int count, bool random_choice) override
    {
        searches.push_back(query + "|" + std::to_string(count) + "|" +
                           (random_choice ? "random" : "first"));
    }
    std::vector<std::string> searches;
};

void press_at_offset(result_pane* pane, int offset, Qt::MouseButton button = Qt::LeftButton)
{
    QTextCursor cursor(pane->document());
    cursor.setPosition(offset);
    pane->ensureCursorVisible();
    pane->setTextCursor(cursor);
    pane->ensureCursorVisible();
    const QRect at = pane->cursorRect(cursor);
    const QPointF point(at.left() + 2, at.center().y());
    QMouseEvent press(QEvent::MouseButtonPress, point, pane->viewport()->mapToGlobal(point),
                      button, button, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, point, pane->viewport()->mapToGlobal(point),
                        button, Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(pane->viewport(), &release);
}

class LocalDocSearchWindow : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        installation_fixture::SetUp();
        std::string page = "<html><a name=\"top\">Top</a>\n";
        for (int i = 0; i < 4; ++i)
            page += "<p>paragraph " + std::to_string(i) + " about the chart.</p>\n";
        page += "</html>\n";
        install.write_file("doc/charts.html", page);
        install.write_file("data_archive/LSE/FTSE_100/AAA/AAA_01-03-2007.news",
                           news_element("Acme chart news", 39142.5, "https://o.example/a",
                                        "file:///etc/passwd") +
                               news_element("Second chart story", 39142.7, "", "") +
                               // A copy an older capture stored again, later: listed once.
                               news_element("Acme chart news", 39142.9, "https://o.example/b",
                                            ""));
        owner = std::make_unique<recording_help_owner>();
    }
    void TearDown() override
    {
        // Deleting one window deletes its menus, which are top-level widgets too.
        std::vector<QPointer<QWidget>> windows;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (qobject_cast<TLocalDocSearch*>(w) || qobject_cast<THelpSearch*>(w))
                windows.emplace_back(w);
        for (const QPointer<QWidget>& w : windows)
            delete w.data();
        jobs.shutdown();
        installation_fixture::TearDown();
    }

    TLocalDocSearch* search_and_wait(const QString& query, bool help, bool news)
    {
        auto* dialog = new THelpSearch(nullptr, context(), *owner);
        dialog->show();
        TLocalDocSearch* opened = nullptr;
        QObject::connect(dialog, &THelpSearch::ResultsWindowOpened,
                         [&](TLocalDocSearch* w) { opened = w; });
        dialog->SearchTextEdit->setText(query);
        dialog->CheckBox1->setChecked(help);
        dialog->CheckBox2->setChecked(news);
        dialog->SearchLocalBtn->click();
        if (opened == nullptr)
            return nullptr;
        bool ended = false;
        QObject::connect(opened, &TLocalDocSearch::SearchEnded, [&] { ended = true; });
        EXPECT_TRUE(run_events_until(
            [&] { return (ended || !opened->Searching()) && opened->AllRendered(); }));
        return opened;
    }

    job_owner& jobs = context().jobs();
    std::unique_ptr<recording_help_owner> owner;
};

TEST_F(LocalDocSearchWindow, TheDialogSendsTheQueryWhereTheBoxesSay)
{
    auto* dialog = new THelpSearch(nullptr, context(), *owner);
    dialog->show();
    int windows = 0;
    QObject::connect(dialog, &THelpSearch::ResultsWindowOpened, [&] { ++windows; });
    dialog->CheckBox1->setChecked(true);
    dialog->CheckBox2->setChecked(true);
    dialog->CheckBox3->setChecked(true);
    dialog->SearchLocalBtn->click();  // empty query: nothing at all
    EXPECT_EQ(windows, 0);
    EXPECT_TRUE(owner->searches.empty());

    dialog->CheckBox1->setChecked(false);
    dialog->CheckBox2->setChecked(false);
    dialog->SearchTextEdit->setText("risk");
    dialog->SearchLocalBtn->click();  // only the Internet
    EXPECT_EQ(owner->searches, std::vector<std::string>{"risk|2|first"});
    EXPECT_EQ(windows, 0);

    dialog->CheckBox3->setChecked(false);
    dialog->CheckBox1->setChecked(true);
    Q_EMIT dialog->SearchTextEdit->returnPressed();  // Enter runs the search too
    EXPECT_EQ(windows, 1);
    EXPECT_TRUE(dialog->isVisible());  // stays open for further searches
}

TEST_F(LocalDocSearchWindow, HelpHitsFillTheLocalHelpPaneAndAPressSelectsTheBlockUnderTheCaret)
{
    TLocalDocSearch* w = search_and_wait("chart", true, false);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->PhraseEdit->text(), "chart");
    ASSERT_EQ(w->Results().size(), 4u);
    EXPECT_EQ(w->StatusText->text(), "Found : 4 Searched : 1");
    EXPECT_EQ(w->windowTitle(), "Local Search Results : chart");  // no file path
    const QTextDocument* doc = w->ResultsEdit->document();
    EXPECT_EQ(doc->findBlockByNumber(0).text(), "0");
    EXPECT_EQ(doc->findBlockByNumber(6).text(), "1");  // six lines per hit
    EXPECT_EQ(doc->findBlockByNumber(1).text().toStdString(), install.path("doc/charts.html"));
    EXPECT_TRUE(doc->findBlockByNumber(3).text().contains("paragraph 0 about the chart."));
    // Every hit lies after the page's one anchor: the link ends in "#".
    EXPECT_EQ(doc->findBlockByNumber(4).text().toStdString(),
              "file://" + install.path("doc/charts.html") + "#");

    const auto& blocks = w->ResultBlocks();
    ASSERT_EQ(blocks.size(), 4u);
    // The caret on a block's first character selects that block, the first one included.
    press_at_offset(w->ResultsEdit, blocks[0].second);
    EXPECT_EQ(w->SelectedResult(), 0);
    EXPECT_EQ(w->StatusText->text(), "Article Selected : 0");
    press_at_offset(w->ResultsEdit, blocks[3].second);
    EXPECT_EQ(w->SelectedResult(), 3);
    press_at_offset(w->ResultsEdit, blocks[2].second + 5, Qt::RightButton);
    EXPECT_EQ(w->SelectedResult(), 2);

    test_support::opener_recorder opener(install.root());
    w->OpenFilePMI->trigger();
    EXPECT_EQ(opener.opened(1),
              std::vector<std::string>{"file://" + install.path("doc/charts.html") + "#"});
}

TEST_F(LocalDocSearchWindow, AQueryThatIsNoExpressionIsSearchedAsThePhraseAndTheWindowSaysSo)
{
    install.write_file("doc/cpp.html", "<html><p>Written in C++ (and Qt &amp; more.</p></html>\n");
    TLocalDocSearch* w = search_and_wait("C++ (and Qt & more", true, false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Results().size(), 1u);
    EXPECT_EQ(w->StatusText->text(),
              "Found : 1 Searched : 2 (searched as the exact phrase)");
    EXPECT_TRUE(w->ResultsEdit->document()->findBlockByNumber(3).text().contains(
        "Written in C++ (and Qt & more."));
}

// "C++ & more" reads as an expression that matches nothing on the page that says it: it is
// searched again as the phrase, and the window says so.
TEST_F(LocalDocSearchWindow, AnExpressionThatFindsNothingIsSearchedAsThePhraseAndTheWindowSaysSo)
{
    install.write_file("doc/cpp.html", "<html><p>Written in C++ &amp; more.</p></html>\n");
    TLocalDocSearch* w = search_and_wait("C++ & more", true, false);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Results().size(), 1u);
    EXPECT_EQ(w->StatusText->text(),
              "Found : 1 Searched : 2 (nothing matched it as an expression: searched as the "
              "exact phrase)");
    EXPECT_TRUE(w->ResultsEdit->document()->findBlockByNumber(3).text().contains(
        "Written in C++ & more."));
}

// Two stories in the same words, at 01:05 and 03:20, and a third naming the town: the window
// lists and counts every story.
TEST_F(LocalDocSearchWindow, StoriesInTheSameWordsAreEachListedAndCounted)
{
    const double day = 39143.0;
    const std::string words = "Hull this week: Acme opens a depot in Hull";
    install.write_file("data_archive/LSE/FTSE_100/AAA/AAA_02-03-2007.news",
                       news_element(words, day + 65 / 1440.0, "https://o.example/i",
                                    "https://o.example/1") +
                           news_element("Bolt expands its Hull site", day + 0.0625, "", "") +
                           news_element(words, day + 200 / 1440.0, "https://o.example/i",
                                        "https://o.example/2"));
    struct row {
        QString query;
        QString status;
        std::vector<std::string> times;  // the articles' date lines, as listed
    } rows[] = {
        {"Hull this week", "Found : 2 Searched : 2", {"02 Mar 2007 01:05", "02 Mar 2007 03:20"}},
        {"Hull", "Found : 3 Searched : 2",
         {"02 Mar 2007 01:05", "02 Mar 2007 01:30", "02 Mar 2007 03:20"}},
    };
    for (const row& r : rows) {
        TLocalDocSearch* w = search_and_wait(r.query, false, true);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->StatusText->text(), r.status);
        std::vector<std::string> times;
        const QTextDocument* doc = w->NewsResultsEdit->document();
        for (QTextBlock block = doc->begin(); block.isValid(); block = block.next())
            if (block.text().startsWith("02 Mar 2007"))
                times.push_back(block.text().toStdString());
        EXPECT_EQ(times, r.times) << r.query.toStdString();
    }
}

// The results open where they are: on the news when only the news is searched or only the
// news holds hits, on the help otherwise; never on an empty pane while the other has hits.
TEST_F(LocalDocSearchWindow, TheResultsOpenOnThePaneThatHoldsThem)
{
    struct row {
        QString query;
        bool help;
        bool news;
        const char* tab;
    } rows[] = {
        {"chart", false, true, "News Archive"},
        {"chart", true, false, "Local Help"},
        {"Acme", true, true, "News Archive"},
        {"paragraph", true, true, "Local Help"},
        {"chart", true, true, "Local Help"},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.query.toStdString() + (r.help ? " help" : "") + (r.news ? " news" : ""));
        TLocalDocSearch* w = search_and_wait(r.query, r.help, r.news);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->PageControl->tabText(w->PageControl->currentIndex()), r.tab);
        const auto* pane = qobject_cast<const QPlainTextEdit*>(w->PageControl->currentWidget());
        ASSERT_NE(pane, nullptr);
        EXPECT_FALSE(pane->document()->toPlainText().trimmed().isEmpty());
        w->close();
    }
}

TEST_F(LocalDocSearchWindow, NewsArticlesShowOnceWithTheirLinesAndOnlyWebLinksOpen)
{
    TLocalDocSearch* w = search_and_wait("chart", false, true);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Articles().size(), 2u);
    // The count is of the articles listed, the copy not among them.
    EXPECT_EQ(w->StatusText->text(), "Found : 2 Searched : 1");
    const QTextDocument* doc = w->NewsResultsEdit->document();
    EXPECT_EQ(doc->findBlockByNumber(1).text(), "https://o.example/a");
    EXPECT_EQ(doc->findBlockByNumber(2).text(), "01 Mar 2007 12:00");
    EXPECT_EQ(doc->findBlockByNumber(3).text(), "Acme chart news");
    EXPECT_EQ(doc->findBlockByNumber(4).text(), "file:///etc/passwd");  // link 1 shown
    // The second article has no dates or links: an empty line and three lines (the first,
    // its origin, is empty too).
    EXPECT_EQ(doc->findBlockByNumber(5).text(), "");
    EXPECT_EQ(doc->findBlockByNumber(6).text(), "");
    EXPECT_EQ(doc->findBlockByNumber(7).text(), "01 Mar 2007 16:48");
    EXPECT_EQ(doc->findBlockByNumber(8).text(), "Second chart story");
    EXPECT_EQ(doc->blockCount(), 10);

    test_support::opener_recorder opener(install.root());
    press_at_offset(w->NewsResultsEdit, w->ArticleBlocks()[0] + 3);
    EXPECT_EQ(w->SelectedArticle(), 0);
    w->OpenLink1PMI->trigger();    // a file link from the archive: refused
    w->OpenOriginPMI->trigger();   // the web page: opened
    EXPECT_EQ(opener.opened(1), std::vector<std::string>{"https://o.example/a"});
}

// A name typed with letters the archive's 8-bit text lacks is looked for as the archive
// stores it ("\u0141ukasz" as "Lukasz"); a story an older capture stored again a quarter of an
// hour later is listed once, at its first time.
TEST_F(LocalDocSearchWindow, ANameTypedWithLettersBeyondTheArchiveSetFindsItsStoryOnce)
{
    const std::string body = "Vodafone Group appoints Lukasz Dvor\xE1k to run its Polish arm";
    const double day = 46371.0;
    install.write_file("data_archive/LSE/FTSE_100/VOD/VOD_15-12-2026.news",
                       news_element(body, day + 0.40347, "https://o.example/v", "") +
                           news_element(body, day + 0.41389, "https://o.example/v", "") +
                           news_element(body, day + 0.42431, "https://o.example/v", ""));
    TLocalDocSearch* w = search_and_wait(QString::fromUtf8("\u0141ukasz Dvo\u0159\u00E1k"), false, true);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Articles().size(), 1u);
    EXPECT_EQ(w->Articles()[0].body, body);
    EXPECT_NEAR(w->Articles()[0].dt_1, day + 0.40347, 1e-9);
}

// Names typed in Greek, Chinese and Arabic letters are looked for as capture stores them: the
// Greek in Latin letters, the others as their marks; the stories are found by their other
// words too.
TEST_F(LocalDocSearchWindow, NamesTypedInGreekChineseAndArabicFindTheirStories)
{
    const double day = 46371.0;
    const std::string athens = "Unilever opens a plant in Athina with 300 new jobs, the company said";
    const std::string gsk = "GSK names ___ as head of its Shanghai research unit, the company said";
    const std::string riyadh = "Glencore signs a supply deal with ____ in Riyadh, Glencore said";
    install.write_file("data_archive/LSE/FTSE_100/ULVR/ULVR_15-12-2026.news",
                       news_element(athens, day + 0.4, "https://o.example/u", ""));
    install.write_file("data_archive/LSE/FTSE_100/GSK/GSK_15-12-2026.news",
                       news_element(gsk, day + 0.4, "https://o.example/g", ""));
    install.write_file("data_archive/LSE/FTSE_100/GLEN/GLEN_15-12-2026.news",
                       news_element(riyadh, day + 0.4, "https://o.example/r", ""));
    const struct {
        const char* typed;
        std::string found;
    } rows[] = {
        {"\u0391\u03B8\u03AE\u03BD\u03B1", athens},
        {"names \u738B\u5C0F\u660E as", gsk},
        {"Shanghai research", gsk},
        {"with \u0634\u0631\u0643\u0629 in", riyadh},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.typed);
        TLocalDocSearch* w = search_and_wait(QString::fromUtf8(row.typed), false, true);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Articles().size(), 1u);
        EXPECT_EQ(w->Articles()[0].body, row.found);
        delete w;
    }
}

// An article stored from a feed that put a whole page into its title: the pane shows its
// head and how much more there is, on lines the pane lays out at once.
TEST_F(LocalDocSearchWindow, AnArticleAPageLongOnOneLineShowsItsHead)
{
    install.write_file("data_archive/LSE/FTSE_100/BBB/BBB_01-03-2007.news",
                       news_element("Long chart story " + std::string(2'000'000, 'z'), 39142.6,
                                    "https://o.example/b", ""));
    TLocalDocSearch* w = search_and_wait("chart", false, true);
    ASSERT_NE(w, nullptr);
    ASSERT_EQ(w->Articles().size(), 3u);
    EXPECT_TRUE(std::any_of(w->Articles().begin(), w->Articles().end(),
                            [](const news_article& a) { return a.body.size() == 2'000'017u; }));
    const QString shown = w->NewsResultsEdit->toPlainText();
    EXPECT_LT(shown.size(), 4000);
    EXPECT_TRUE(shown.contains(QStringLiteral("Long chart story zzz")));
    EXPECT_TRUE(shown.contains(QStringLiteral("... 1998993 more characters, 2000017 in all")));
}

TEST_F(LocalDocSearchWindow, StopMidSearchKeepsWhatCameAndCloseAfterTheEndIsClean)
{
    for (int i = 0; i < 300; ++i)
        install.write_file("data_archive/LSE/X/S" + std::to_string(i) + "/d.news",
                           news_element("chart " + std::to_string(i), 39000 + i, "", ""));
    auto* dialog = new THelpSearch(nullptr, context(), *owner);
    QPointer<TLocalDocSearch> w;
    QObject::connect(dialog, &THelpSearch::ResultsWindowOpened,
                     [&](TLocalDocSearch* opened) { w = opened; });
    dialog->SearchTextEdit->setText("chart");
    dialog->CheckBox2->setChecked(true);
    dialog->SearchLocalBtn->click();
    ASSERT_TRUE(w);
    w->CancelBtn->click();
    EXPECT_FALSE(w->CancelBtn->isEnabled());
    ASSERT_TRUE(run_events_until([&] { return !w->Searching(); }));
    const std::size_t kept = w->Articles().size();
    test_support::run_events_for(100ms);
    EXPECT_EQ(w->Articles().size(), kept);  // nothing arrives after the end
    w->QuitBtn->click();
    ASSERT_TRUE(run_events_until([&] { return w.isNull(); }));  // freed on close

    // A close while the search runs joins it.
    dialog->SearchLocalBtn->click();
    ASSERT_TRUE(w);
    w->close();
    ASSERT_TRUE(run_events_until([&] { return w.isNull(); }));
    EXPECT_TRUE(jobs.list().empty());
}

TEST(LocalDocSearchBlocks, CaretSelectsTheBlockStartingAtOrBeforeIt)
{
    const std::vector<int> starts{0, 10, 25};
    EXPECT_EQ(block_at_caret(starts, 0), 0);
    EXPECT_EQ(block_at_caret(starts, 9), 0);
    EXPECT_EQ(block_at_caret(starts, 10), 1);
    EXPECT_EQ(block_at_caret(starts, 100), 2);
    EXPECT_EQ(block_at_caret({5}, 4), -1);
    EXPECT_EQ(block_at_caret({}, 0), -1);
}

} // namespace

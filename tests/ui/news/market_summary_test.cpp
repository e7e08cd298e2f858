#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QFontMetrics>
#include <QImage>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextEdit>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "platform/datetime.h"
#include "platform/process.h"
#include "platform/thread.h"
#include "support/http_server.h"
#include "runtime/job_owner.h"
#include "runtime/page_opener.h"
#include "support/installation_fixture.h"
#include "support/process_wait.h"
#include "support/recorded_dialogs.h"
#include "news/market_movers.h"
#include "support/whole_cell_text.h"
#include "ui/news/market_summary_window.h"

namespace {

using namespace std::chrono_literals;

std::string feed(const std::vector<std::string>& titles, const std::string& link_base = "http://x.example/")
{
    std::string text = "<rss version=\"2.0\"><channel>";
    for (const auto& t : titles)
        text += "<item><title>" + t + "</title><link>" + link_base + std::to_string(t.size())
                + "</link><pubDate>Mon, 04 Mar 2024 09:00:00 GMT</pubDate></item>";
    return text + "</channel></rss>";
}

// The program as the Market Summary sees it: the movers list and the chart opener, which
// records the keys it is asked for.
class recording_owner : public market_summary_owner {
public:
    recording_owner(market_movers& movers, std::vector<std::string>& opened)
        : movers_(movers), opened_(opened)
    {
    }
    market_movers& GetMarketMovers() override { return movers_; }
    void OpenChart(const std::string& key) override { opened_.push_back(key); }

private:
    market_movers& movers_;
    std::vector<std::string>& opened_;
};

class MarketSummary : public test_support::installation_fixture {
protected:
    void SetUp() override
    {
        platform::set_clock([this] { return clock.load(); });
        installation_fixture::SetUp();
        timing.poll = 5ms;
        timing.settle = 1ms;
        timing.between_sources = 5ms;
    }
    void TearDown() override
    {
        window.reset();
        installation_fixture::TearDown();
    }

    TMarketSummary& make_window()
    {
        window = std::make_unique<TMarketSummary>(nullptr, context(), owner, timing);
        return *window;
    }

    template <class Condition>
    bool wait_until(Condition done, std::chrono::milliseconds limit = 20s)
    {
        const auto end = std::chrono::steady_clock::now() + limit;
        while (std::chrono::steady_clock::now() < end) {
            QApplication::processEvents();
            platform::process_synchronised_calls();
            if (done())
                return true;
            std::this_thread::sleep_for(2ms);
        }
        return done();
    }

    bool error_logged(const std::string& start)
    {
        for (const auto& m : test_support::log_messages(error_lines()))
            if (m.rfind(start, 0) == 0)
                return true;
        return false;
    }

    static void send_mouse(QWidget* target, QEvent::Type type, QPoint at)
    {
        QMouseEvent event(type, QPointF(at), target->mapToGlobal(QPointF(at)), Qt::LeftButton,
                          type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::LeftButton,
                          Qt::NoModifier);
        QApplication::sendEvent(target, &event);
    }

    QString cell(int row, int column) const
    {
        const QTableWidgetItem* item = window->movers_grid()->item(row, column);
        return item ? item->text() : QString();
    }

    QColor cell_colour(const QImage& grid, int row, int column) const
    {
        QTableWidget* g = window->movers_grid();
        const QRect r = g->visualRect(g->model()->index(row, column));
        // Clear of the text at the top-left corner and inside the visible part of the cell.
        const int x = std::min(r.left() + 50, g->viewport()->width() - 3);
        const QPoint p = g->viewport()->mapTo(g, QPoint(x, r.bottom() - 1));
        return QColor(grid.pixelColor(p).rgb());
    }

    std::atomic<double> clock{45355.40};
    rss_feed_timing timing;
    market_movers movers;
    std::vector<std::string> opened;
    recording_owner owner{movers, opened};
    std::unique_ptr<TMarketSummary> window;
};

TEST_F(MarketSummary, MoversGridShowsTheTakenListInItsColours)
{
    TMarketSummary& w = make_window();
    EXPECT_EQ(w.windowTitle(), "Market Summary 04 Mar 2024");
    // At least 620 x 369, and as wide as the movers and the headline buttons need.
    EXPECT_EQ(w.minimumHeight(), 369);
    EXPECT_GE(w.minimumWidth(), 620);
    EXPECT_GE(w.minimumWidth(), w.centralWidget()->minimumSizeHint().width());
    w.show();

    w.UpdateMoversTimerTimer();
    ASSERT_EQ(w.movers_grid()->rowCount(), 1);  // headings and one empty row
    EXPECT_EQ(w.movers_grid()->horizontalHeaderItem(3)->text(), "Move on Day");
    EXPECT_EQ(cell(0, 0), "");

    movers.replace({mover("VOD", "LSE", "FTSE_250", 101.25, -2.5),
                    mover("AAPL", "NASDAQ", "NYSE_OTHER", 180.5, 0.25)});
    w.UpdateMoversTimerTimer();
    EXPECT_TRUE(movers.copy().empty());  // taken over
    ASSERT_EQ(w.movers_grid()->rowCount(), 2);
    EXPECT_EQ(cell(0, 0), "VOD.LSE");
    EXPECT_EQ(cell(0, 1), "FTSE_250");
    EXPECT_EQ(cell(0, 2), "101.25");
    EXPECT_EQ(cell(0, 3), "-2.5");
    EXPECT_EQ(cell(1, 2), "180.50");  // pence and cents with two decimals
    EXPECT_TRUE(w.windowTitle().startsWith("Market Summary : Price Movers Update - "));

    const QImage grid = w.movers_grid()->grab().toImage();
    EXPECT_EQ(cell_colour(grid, 0, 3), QColor(255, 0, 0));
    EXPECT_EQ(cell_colour(grid, 1, 3), QColor(0, 255, 0));
    EXPECT_EQ(cell_colour(grid, 0, 0), QColor(204, 247, 202));
    EXPECT_EQ(cell_colour(grid, 1, 1), QColor(255, 255, 255));

    // An empty list at the next tick keeps what is shown.
    w.UpdateMoversTimerTimer();
    EXPECT_EQ(w.movers_grid()->rowCount(), 2);

    // Hidden, the window leaves the main list alone.
    w.hide();
    movers.replace({mover("BP", "LSE", "FTSE_100", 5, 1)});
    w.UpdateMoversTimerTimer();
    EXPECT_EQ(movers.copy().size(), 1u);
}

// A subgroup's name is not cut by its column, and the grid keeps the first columns in sight.
TEST_F(MarketSummary, MoversGridShowsWholeSubgroupNames)
{
    TMarketSummary& w = make_window();
    w.show();
    movers.replace({mover("ADS", "FRA", "EUROSTOXX_50", 157.5, 1.5),
                    mover("MMM", "NYS", "DOW_JONES", 120.25, -0.5)});
    w.UpdateMoversTimerTimer();
    QTableWidget* grid = w.movers_grid();
    ASSERT_EQ(grid->rowCount(), 2);
    const QFontMetrics metrics(grid->font());
    for (const char* name : {"EUROSTOXX_50", "DOW_JONES"})
        EXPECT_GT(grid->columnWidth(1), metrics.horizontalAdvance(QString::fromLatin1(name))) << name;
    EXPECT_GE(grid->minimumWidth(), grid->columnWidth(0) + grid->columnWidth(1) + grid->columnWidth(2));
}

// At the size the window opens with, a full list of movers: every heading and text whole in
// sight, and the rows below the grid's foot reached by its scroll bar.
TEST_F(MarketSummary, AFullMoversListStandsWholeAtTheOpeningSize)
{
    TMarketSummary& w = make_window();
    w.show();
    std::vector<mover> list;
    for (std::size_t i = 0; i < max_movers; ++i)
        list.emplace_back("SYM" + std::to_string(10 + i), i % 2 == 0 ? "NYS" : "LSE",
                          i % 2 == 0 ? "EUROSTOXX_50" : "DOW_JONES", 12345.67,
                          i % 2 == 0 ? -49.99 : 12.5);
    movers.replace(list);
    w.UpdateMoversTimerTimer();
    QApplication::processEvents();
    QTableWidget* grid = w.movers_grid();
    ASSERT_EQ(grid->rowCount(), static_cast<int>(max_movers));
    EXPECT_EQ(w.size(), w.minimumSize());
    for (int c = 0; c < grid->columnCount(); ++c) {
        EXPECT_TRUE(test_support::heading_whole(*grid, c));
        for (int row = 0; row < grid->rowCount(); ++row)
            EXPECT_TRUE(test_support::cell_whole(*grid, row, c, c == 3, 2));
    }
    EXPECT_TRUE(test_support::every_row_reached(*grid));
}

// The movers known when the window opens show at once, and those that come while the grid is
// still empty show within seconds, not at the minute's tick.
TEST_F(MarketSummary, MoversShowFromTheStart)
{
    movers.replace({mover("VOD", "LSE", "FTSE_100", 101.25, -2.5)}, 45352);
    TMarketSummary& w = make_window();
    w.show();
    ASSERT_TRUE(wait_until([&] { return cell(0, 0) == "VOD.LSE"; }, 20s));
    EXPECT_EQ(w.movers_box()->title(), "Movers of Fri 01 Mar 2024");

    window.reset();
    TMarketSummary& later = make_window();
    later.show();
    ASSERT_TRUE(wait_until([&] { return later.windowTitle().startsWith("Market Summary : Price"); }));
    EXPECT_EQ(cell(0, 0), "");
    movers.replace({mover("BP", "LSE", "FTSE_100", 5, 1)});
    EXPECT_TRUE(wait_until([&] { return cell(0, 0) == "BP.LSE"; }, 20s));
}

TEST_F(MarketSummary, MoversOfAnEarlierDaySayWhichDay)
{
    TMarketSummary& w = make_window();
    w.show();
    EXPECT_EQ(w.movers_box()->title(), "Movers");
    // Monday 00:30: the list is of Friday's moves.
    clock = 45355 + 0.5 / 24;
    movers.replace({mover("VOD", "LSE", "FTSE_100", 1, 2)}, 45352);
    w.UpdateMoversTimerTimer();
    EXPECT_EQ(w.movers_box()->title(), "Movers of Fri 01 Mar 2024");
    EXPECT_EQ(w.movers_grid()->rowCount(), 1);

    clock = 45355.40;
    movers.replace({mover("BP", "LSE", "FTSE_100", 1, 1)}, 45355);
    w.UpdateMoversTimerTimer();
    EXPECT_EQ(w.movers_box()->title(), "Movers");
    EXPECT_EQ(cell(0, 0), "BP.LSE");
}

TEST_F(MarketSummary, ClickingAMoverOpensItsChart)
{
    TMarketSummary& w = make_window();
    w.show();
    movers.replace({mover("VOD", "LSE", "FTSE_100", 1, 2), mover("BP", "LSE", "FTSE_100", 1, 1)});
    w.UpdateMoversTimerTimer();
    QTableWidget* g = w.movers_grid();
    const QRect price = g->visualRect(g->model()->index(1, 2));
    send_mouse(g->viewport(), QEvent::MouseButtonRelease, price.center());
    EXPECT_EQ(opened, (std::vector<std::string>{"BP.LSE"}));
    EXPECT_TRUE(g->selectedItems().isEmpty());
    // Below the last row: nothing.
    send_mouse(g->viewport(), QEvent::MouseButtonRelease, QPoint(price.center().x(), price.bottom() + 30));
    EXPECT_EQ(opened.size(), 1u);
}

TEST_F(MarketSummary, HeadlinesArePlainTextAndSelectable)
{
    TMarketSummary& w = make_window();
    w.show();
    EXPECT_EQ(w.news_edit()->toPlainText(), "No News Feed Available");
    w.RenderHeadlines();
    EXPECT_EQ(w.news_edit()->toPlainText(), "No News Feed Available");

    w.headline_store().add_headlines(feed({"First &lt;b&gt;news&lt;/b&gt;", "Second"}),
                                     "http://feed.example/rss", clock);
    clock = clock + 0.001;
    w.headline_store().add_headlines(feed({"Third"}), "http://feed.example/rss", clock);
    w.NewsUpdateFinished();
    const QString text = w.news_edit()->toPlainText();
    EXPECT_TRUE(text.contains("First <b>news</b>")) << text.toStdString();
    EXPECT_TRUE(text.contains("http://feed.example/rss"));
    EXPECT_TRUE(w.windowTitle().startsWith("Market Summary : RSS Update - "));

    // Click positions from the text: headline 1's title line, the start of headline 1's
    // first line (selects headline 0), and the blank line above the first headline.
    QTextEdit* edit = w.news_edit();
    auto point_at = [&](int position) {
        QTextCursor c(edit->document());
        c.setPosition(position);
        return edit->cursorRect(c).center() + QPoint(1, 0);
    };
    auto block_start = [&](const QString& line) {
        return edit->document()->find(line).block().position();
    };
    send_mouse(edit->viewport(), QEvent::MouseButtonPress, point_at(block_start("Second") + 2));
    EXPECT_EQ(w.selection_text(), "Article Selected : 2 of 3");
    QTextCursor start(edit->document());
    start.setPosition(block_start("Second") - 1);
    start.movePosition(QTextCursor::StartOfBlock);
    start.movePosition(QTextCursor::PreviousBlock);
    start.movePosition(QTextCursor::PreviousBlock);  // the origin line of headline 1
    QRect r = edit->cursorRect(start);
    send_mouse(edit->viewport(), QEvent::MouseButtonPress, QPoint(r.left(), r.center().y()));
    EXPECT_EQ(w.selection_text(), "Article Selected : 1 of 3");
    QTextCursor top(edit->document());
    r = edit->cursorRect(top);
    send_mouse(edit->viewport(), QEvent::MouseButtonPress, QPoint(r.left(), r.center().y()));
    EXPECT_EQ(w.selection_text(), "No Article Selected");

    w.ClearButtonClick();
    EXPECT_EQ(w.news_edit()->toPlainText(), "No News Feed Available");
    EXPECT_EQ(w.headline_store().size(), 0u);
}

TEST_F(MarketSummary, SaysHowToAddAFeedWhileNoneIsListed)
{
    TMarketSummary& w = make_window();
    w.show();
    ASSERT_TRUE(w.feed_hint()->isVisible());
    const QString hint = w.feed_hint()->text();
    EXPECT_TRUE(hint.contains(QString::fromStdString(install.path("rss_headlines.news"))))
        << hint.toStdString();
    EXPECT_TRUE(hint.contains("\nhttps://feeds.bbci.co.uk/news/business/rss.xml\n"))
        << hint.toStdString();
    window.reset();

    install.write_file("rss_headlines.news", "http://127.0.0.1:9/feed.xml\n");
    TMarketSummary& listed = make_window();
    listed.show();
    EXPECT_FALSE(listed.feed_hint()->isVisible());
}

TEST_F(MarketSummary, HeadlinesStandInPublicationOrderWithTheirStartsInSight)
{
    // Read the morning after the items were published: none is dated ahead of its reading.
    clock = 45357.40;
    TMarketSummary& w = make_window();
    w.resize(620, 369);
    w.show();
    const std::string long_link = "https://news.example/" + std::string(300, 'x');
    const std::pair<const char*, const char*> items[] = {
        {"Zinc output falls", "Tue, 05 Mar 2024 08:00:00 GMT"},
        {"Banks rally", "Tue, 05 Mar 2024 10:30:00 GMT"},
        {"Oil steady", "Mon, 04 Mar 2024 17:45:00 GMT"}};
    // Ten reads of one feed, each item of a read with a title of its own.
    for (int i = 0; i < 10; ++i) {
        std::string text = "<rss version=\"2.0\"><channel>";
        for (const auto& [title, date] : items)
            text += std::string("<item><title>") + title + " " + std::to_string(i)
                    + "</title><link>" + long_link + "</link><pubDate>" + date
                    + "</pubDate></item>";
        text += "</channel></rss>";
        w.headline_store().add_headlines(text, "http://feed.example/rss", clock);
        clock = clock + 0.001;
    }
    w.NewsUpdateFinished();
    const QString shown = w.news_edit()->toPlainText();
    const int oil = shown.lastIndexOf("Oil steady");
    const int zinc = shown.lastIndexOf("Zinc output falls");
    const int banks = shown.lastIndexOf("Banks rally");
    EXPECT_LT(oil, zinc);
    EXPECT_LT(zinc, banks);
    // The date and the link of a headline show once each.
    const QString last = shown.mid(banks);
    EXPECT_EQ(last.count("05/03/2024"), 1) << last.toStdString();
    EXPECT_EQ(last.count("https://news.example/"), 1) << last.toStdString();
    // Scrolled to the newest at the end, with the lines' starts in sight.
    QScrollBar* down = w.news_edit()->verticalScrollBar();
    EXPECT_GT(down->maximum(), 0);
    QTextCursor end(w.news_edit()->document());
    end.movePosition(QTextCursor::End);
    end.movePosition(QTextCursor::StartOfBlock);
    EXPECT_TRUE(w.news_edit()->viewport()->rect().contains(w.news_edit()->cursorRect(end)));
    // A headline longer than the box wraps at its edge: nothing lies beyond it.
    EXPECT_EQ(w.news_edit()->horizontalScrollBar()->maximum(), 0);
    QTextCursor last_line_end(w.news_edit()->document());
    last_line_end.movePosition(QTextCursor::End);
    EXPECT_TRUE(w.news_edit()->viewport()->rect().contains(
        w.news_edit()->cursorRect(last_line_end).center()));
}

// While no headline has come, the box says why: no feed listed, the listed feeds waiting for
// the feed to be switched on, or a feed being read.
TEST_F(MarketSummary, AnEmptyHeadlineBoxSaysWhatTheListedFeedsWaitFor)
{
    install.write_file("rss_headlines.news",
                       "http://127.0.0.1:9/one.xml\nhttp://127.0.0.1:9/two.xml\n");
    TMarketSummary& w = make_window();
    w.show();
    const QString waiting = w.news_edit()->toPlainText();
    EXPECT_FALSE(waiting.contains("No News Feed Available")) << waiting.toStdString();
    EXPECT_TRUE(waiting.startsWith("2 news feeds listed")) << waiting.toStdString();
    EXPECT_TRUE(waiting.contains("press Start Feed")) << waiting.toStdString();
    // One caption for the off state, before the feed was ever on and after.
    EXPECT_EQ(w.feed_button()->text(), "Start Feed");

    w.feed_button()->click();
    const QString reading = w.news_edit()->toPlainText();
    EXPECT_TRUE(reading.startsWith("Reading 2 news feeds")) << reading.toStdString();
    w.feed_button()->click();
    EXPECT_EQ(w.feed_button()->text(), "Start Feed");
    EXPECT_EQ(w.news_edit()->toPlainText(), waiting);
    // The menu item switches the feed as the button does: the button's caption follows it,
    // and the box names the control the feed was switched off with.
    w.news_feed_on_item()->trigger();
    EXPECT_TRUE(w.news_feed_on_item()->isChecked());
    EXPECT_EQ(w.feed_button()->text(), "Stop Feed");
    EXPECT_TRUE(w.news_edit()->toPlainText().startsWith("Reading 2 news feeds"));
    w.news_feed_on_item()->trigger();
    EXPECT_FALSE(w.news_feed_on_item()->isChecked());
    EXPECT_EQ(w.feed_button()->text(), "Start Feed");
    const QString after_menu = w.news_edit()->toPlainText();
    EXPECT_EQ(after_menu, QString(waiting).replace("press Start Feed",
                                                   "choose News Feed On in the Action menu"));
    // On by the menu, off by the button: the box names the button again.
    w.news_feed_on_item()->trigger();
    w.feed_button()->click();
    EXPECT_FALSE(w.news_feed_on_item()->isChecked());
    EXPECT_EQ(w.feed_button()->text(), "Start Feed");
    EXPECT_EQ(w.news_edit()->toPlainText(), waiting);

    install.write_file("rss_headlines.news", "");
    w.ReloadButtonClick();
    EXPECT_TRUE(wait_until([&] {
        return w.news_edit()->toPlainText() == "No News Feed Available";
    }));
}

// A feed listed while the program runs, after the window opened with none: switching the feed
// on, by the menu item or the button, reads the list as it stands and the feed, as Reload does.
TEST_F(MarketSummary, SwitchedOnTheFeedReadsAFeedListedMeanwhile)
{
    test_support::http_server server;
    server.set_page("/rss", feed({"Markets rally"}));
    using control_kind = TMarketSummary::feed_control;
    for (const control_kind control : {control_kind::menu, control_kind::button}) {
        SCOPED_TRACE(control == control_kind::menu ? "menu" : "button");
        install.write_file("rss_headlines.news", "");
        TMarketSummary& w = make_window();
        w.show();
        EXPECT_TRUE(w.feed_hint()->isVisible());
        install.write_file("rss_headlines.news", server.url("/rss") + "\n");
        if (control == control_kind::menu)
            w.news_feed_on_item()->trigger();
        else
            w.feed_button()->click();
        EXPECT_TRUE(w.news_feed_on_item()->isChecked());
        EXPECT_EQ(w.feed_button()->text(), "Stop Feed");
        EXPECT_EQ(w.sources().size(), 1u);
        EXPECT_FALSE(w.feed_hint()->isVisible());
        EXPECT_TRUE(wait_until([&] { return w.news_edit()->toPlainText().contains("Markets rally"); }))
            << w.news_edit()->toPlainText().toStdString();
        window.reset();
    }
}

TEST_F(MarketSummary, LinksOpenOnlyAsWebPages)
{
    const std::string log = install.path("opened.txt");
    install.write_file("opener.sh", "#!/bin/sh\nprintf '%s\\n' \"$1\" >> '" + log + "'\n");
    std::filesystem::permissions(install.path("opener.sh"), std::filesystem::perms::owner_all);
    platform::set_document_opener(install.path("opener.sh"));

    TMarketSummary& w = make_window();
    w.headline_store().add_headlines(feed({"A"}, "file:///etc/passwd#"), "javascript:alert(1)",
                                     clock);
    clock = clock + 0.001;
    w.headline_store().add_headlines(feed({"BB"}, "https://news.example/item"),
                                     "http://feed.example/rss", clock);
    w.RenderHeadlines();
    // Before any click the first headline is the selected one.
    w.OpenLink1PMIClick();
    w.OpenSourceURLPMIClick();
    EXPECT_TRUE(error_logged("Market Summary : link not opened : file:///etc/passwd#1"));
    EXPECT_TRUE(error_logged("Market Summary : link not opened : javascript:alert(1)"));
    w.DeleteSelectedMIClick();
    ASSERT_EQ(w.headline_store().size(), 1u);
    w.OpenLink2PMIClick();
    ASSERT_TRUE(wait_until([&] { return test_support::read_bytes(log).size() > 0; },
                           test_support::process_bound));
    platform::set_document_opener("");
    EXPECT_EQ(test_support::read_bytes(log), "https://news.example/item2\n");
}

// A desktop without a web browser: the opener starts and gives up (xdg-open ends with 3). The
// headline's page is then said with its address, for the user to open by hand, and logged.
TEST_F(MarketSummary, ALinkNoBrowserShowsIsSaidWithItsAddress)
{
    test_support::recorded_dialogs dialogs;
    install.write_file("no_browser.sh", "#!/bin/sh\nexit 3\n");
    std::filesystem::permissions(install.path("no_browser.sh"), std::filesystem::perms::owner_all);
    platform::set_document_opener(install.path("no_browser.sh"));
    TMarketSummary& w = make_window();
    w.headline_store().add_headlines(feed({"BB"}, "https://news.example/item"),
                                     "http://feed.example/rss", clock);
    w.RenderHeadlines();
    w.OpenLink1PMIClick();
    EXPECT_TRUE(wait_until([&] { return !dialogs->messages.empty(); }));
    platform::set_document_opener("");
    ASSERT_EQ(dialogs->messages.size(), 1u);
    EXPECT_EQ(dialogs->messages[0].text, page_not_opened_text("https://news.example/item2"));
    EXPECT_TRUE(error_logged("web page : could not open https://news.example/item2 : the opener "
                             "ended with code 3"));
}

TEST_F(MarketSummary, FeedControlsWithARealServer)
{
    test_support::http_server server;
    server.set_page("/rss", feed({"Markets rally"}));
    install.write_file("rss_headlines.news", server.url("/rss") + "\n");
    TMarketSummary& w = make_window();
    ASSERT_EQ(w.sources().size(), 1u);

    w.FeedButtonClick();
    EXPECT_EQ(w.feed_button()->text(), "Stop Feed");
    EXPECT_TRUE(w.news_feed_on_item()->isChecked());
    ASSERT_TRUE(wait_until([&] { return w.news_edit()->toPlainText().contains("Markets rally"); }));

    // The menu item turns the feed off, and the button then offers to start it.
    w.NewsFeedOnMIClick();
    EXPECT_FALSE(w.news_feed_on_item()->isChecked());
    EXPECT_FALSE(w.feed_thread_running());
    EXPECT_EQ(w.feed_button()->text(), "Start Feed");

    w.ReloadButtonClick();
    EXPECT_TRUE(w.feed_thread_running());
    EXPECT_EQ(w.feed_button()->text(), "Stop Feed");
}

// A feed address that fails is said in the window, not only in the error log: the first
// panel of the status bar names it and why (the whole report in its tip), and so does the
// empty headline box.
TEST_F(MarketSummary, AFeedThatCannotBeReadIsSaidInTheWindow)
{
    test_support::http_server server;
    server.set_page("/gone", "not here", 404);
    install.write_file("rss_headlines.news", server.url("/gone") + "\n");
    TMarketSummary& w = make_window();
    w.resize(620, 369);
    w.show();
    QLabel* panel = w.statusBar()->findChildren<QLabel*>().value(0);
    ASSERT_NE(panel, nullptr);
    EXPECT_EQ(panel->text(), "Today's action on the Markets");
    const int width = w.width();

    w.FeedButtonClick();
    const QString report = QString::fromStdString(
        "Could not read " + server.url("/gone") + " at " +
        platform::FormatDateTime("hh:nn", clock.load()) + " : HTTP 404 Not Found");
    ASSERT_TRUE(wait_until([&] { return panel->toolTip() == report; })) << panel->toolTip().toStdString();
    EXPECT_TRUE(panel->text() == report || panel->text().contains(QChar(0x2026)))
        << panel->text().toStdString();
    EXPECT_TRUE(w.news_edit()->toPlainText().endsWith(report)) << w.news_edit()->toPlainText().toStdString();
    EXPECT_EQ(w.width(), width);
    EXPECT_EQ(w.feed_button()->text(), "Stop Feed");
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        QApplication::processEvents();
        EXPECT_TRUE(w.grab().toImage().save(QString::fromLocal8Bit(dir) +
                                            "/market_summary_feed_failed.png"));
    }
}

TEST_F(MarketSummary, FeedWithoutSourcesSwitchesItselfOff)
{
    TMarketSummary& w = make_window();
    w.FeedButtonClick();
    ASSERT_TRUE(wait_until([&] { return !w.news_feed_on_item()->isChecked(); }));
    EXPECT_EQ(w.feed_button()->text(), "Start Feed");
    // Switching on again joins the ended thread first and starts a new one.
    w.FeedButtonClick();
    ASSERT_TRUE(wait_until([&] { return w.feed_button()->text() == "Start Feed"; }));
}

TEST_F(MarketSummary, StallCheckAbortsOnlyAStuckFeed)
{
    test_support::http_server server;
    test_support::http_route silent;
    silent.silent = true;
    server.set_route("/stuck", silent);
    install.write_file("rss_headlines.news", server.url("/stuck"));
    TMarketSummary& w = make_window();

    // Switched on long after the window opened: not stalled at once.
    clock = clock + 30.0 / 1440;
    w.FeedButtonClick();
    ASSERT_TRUE(server.wait_for_requests(1, 20s));
    w.StallCheckTimerTimer();
    std::this_thread::sleep_for(100ms);
    QApplication::processEvents();
    EXPECT_FALSE(error_logged("Read Error : RSS Headline : "));

    clock = clock + 11.0 / 1440;
    w.StallCheckTimerTimer();
    ASSERT_TRUE(wait_until([&] { return error_logged("Read Error : RSS Headline : " + server.url("/stuck")); }));

    // Reload while the next fetch hangs, then shut down in the middle of a fetch.
    clock = clock + 6.0 / 1440;
    // The thread waits on the window thread after each fetch: keep serving it while waiting.
    ASSERT_TRUE(wait_until([&] { return server.request_count() >= 2; }));
    w.ReloadNewsSourcesMIClick();
    ASSERT_TRUE(wait_until([&] { return server.request_count() >= 3; }));
    const auto before = std::chrono::steady_clock::now();
    QObject main_window;
    w.FormClose(&main_window);
    EXPECT_LT(std::chrono::steady_clock::now() - before, 20s);
    EXPECT_FALSE(w.feed_thread_running());
}

TEST_F(MarketSummary, ClosingOnlyHides)
{
    TMarketSummary& w = make_window();
    w.show();
    w.HideMIClick();
    EXPECT_FALSE(w.isVisible());
    w.show();
    w.close();
    EXPECT_FALSE(w.isVisible());
}

TEST_F(MarketSummary, Screenshot)
{
    TMarketSummary& w = make_window();
    movers.replace({mover("VOD", "LSE", "FTSE_100", 72.18, 3.12),
                    mover("BARC", "LSE", "FTSE_100", 201.4, -2.75),
                    mover("AAPL", "NASDAQ", "NAS_100", 189.3, 1.05),
                    mover("SAP", "XETRA", "DAX_30", 171.2, -0.42),
                    mover("HSX", "LSE", "FTSE_250", 1350, 0.61)});
    w.show();
    w.UpdateMoversTimerTimer();
    w.headline_store().add_headlines(feed({"FTSE 100 closes higher as miners rally",
                                           "Retailer issues profit warning as sales fall"}),
                                     "http://feed.example/business/rss", clock);
    w.RenderHeadlines();
    QApplication::processEvents();
    const QImage shot = w.grab().toImage();
    EXPECT_EQ(shot.size(), w.size());
    if (const char* dir = std::getenv("VELMORA_SCREENSHOT_DIR")) {
        EXPECT_TRUE(shot.save(QString::fromLocal8Bit(dir) + "/market_summary.png"));
    }
}

} // namespace

// The road a new user takes, end to end, on a fresh copy of the bundled installation under a
// real X server: the program starts as its entry starts it (splash, then the main window with
// the bundled shares), capture runs the bundled demo source, a stock chart shows the captured
// ticks over the bundled history, a Random Walk queued from the chart runs to its end in the
// Task Processor, a paper trade is made through the Trade Creator and its entry dialog, and
// the program is closed as the user closes it. A second start, in a new process, must find
// the ticks, the trade, the analyser and the windows where the first left them. Nothing may
// reach the error log on the way.
//
// The first start runs in this process; it then starts this program again with the second
// start's case and the folder of the installation in the environment. The clock runs faster
// than real time, so that sources come due within seconds rather than minutes.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableView>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/analyzer.h"
#include "analysis/task.h"
#include "app/process_objects.h"
#include "archive/archive_folder.h"
#include "equity/data_selection.h"
#include "equity/equity.h"
#include "equity/share_prices.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/folders.h"
#include "portfolio/portfolio.h"
#include "support/event_wait.h"
#include "road_support.h"
#include "trades/composite_trade.h"
#include "trades/trade.h"
#include "trades/trade_cell_text.h"
#include "ui/analysis/create_stoch_an.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/app/main_menu_items.h"
#include "ui/app/main_window.h"
#include "ui/app/splash_form.h"
#include "ui/app/stocks_grid_model.h"
#include "ui/app/velmora_application.h"
#include "ui/capture/data_reader_window.h"
#include "ui/charts/chart_creator_dialogs.h"
#include "ui/charts/stock_chart_menu_items.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/error_handler.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/create_stock_trade.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/portfolio/trade_creator_window.h"

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using test_support::run_events_until;
using namespace road;

// Names the folder of the first start's installation for the second start.
constexpr const char* road_root_variable = "VELMORA_ROAD_ROOT";
const std::string share_key = "VOD.LSE";

// --- What the first start hands the second ---------------------------------------------------

using facts = std::map<std::string, std::string>;

void write_facts(const std::string& path, const facts& known)
{
    std::ofstream out(path);
    for (const auto& [key, value] : known)
        out << key << '\t' << value << '\n';
}

facts read_facts(const std::string& path)
{
    facts known;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        const auto tab = line.find('\t');
        if (tab != std::string::npos)
            known[line.substr(0, tab)] = line.substr(tab + 1);
    }
    return known;
}

std::string number_text(double v)
{
    std::ostringstream out;
    out.imbue(std::locale::classic());
    out.precision(17);
    out << v;
    return out.str();
}

double number_of(const std::string& text)
{
    std::istringstream in(text);
    in.imbue(std::locale::classic());
    double v = 0;
    in >> v;
    return v;
}

// --- Reading what the windows show -----------------------------------------------------------

int column_titled(const QAbstractItemModel& model, const QString& title)
{
    for (int c = 0; c < model.columnCount(); ++c)
        if (model.headerData(c, Qt::Horizontal).toString().trimmed() == title)
            return c;
    return -1;
}

int row_of_key(const stocks_grid_model& grid, const std::string& key)
{
    const auto keys = grid.row_keys();
    for (std::size_t r = 0; r < keys.size(); ++r)
        if (keys[r] == key)
            return static_cast<int>(r);
    return -1;
}

// The rows of a table widget as lines of tab-separated cells, headings first.
std::vector<std::string> table_lines(const QTableWidget& grid)
{
    std::vector<std::string> lines;
    std::string heading;
    for (int c = 0; c < grid.columnCount(); ++c) {
        const QTableWidgetItem* h = grid.horizontalHeaderItem(c);
        heading += (h != nullptr ? h->text().toStdString() : std::string()) + "\t";
    }
    lines.push_back(heading);
    for (int r = 0; r < grid.rowCount(); ++r) {
        std::string line;
        for (int c = 0; c < grid.columnCount(); ++c)
            line += cell_text(grid, r, c).toStdString() + "\t";
        lines.push_back(line);
    }
    return lines;
}

// The start-up steps the activity logs say were skipped.
std::vector<std::string> skipped_start_steps(const std::string& install_dir)
{
    std::vector<std::string> lines;
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(install_dir + "/log", ec)) {
        if (entry.path().filename().string().rfind("activity_", 0) != 0)
            continue;
        std::ifstream in(entry.path());
        std::string line;
        while (std::getline(in, line))
            if (line.find("Velmora : Starting : ") != std::string::npos &&
                line.find(" : skipped") != std::string::npos)
                lines.push_back(line);
    }
    return lines;
}

// --- Answering modal dialogs through their controls ------------------------------------------

// Answers the next modal dialog of a kind, once its own loop runs; any other modal dialog
// that comes first is rejected and noted, so that the road never hangs in a dialog.
class modal_answerer : public QObject {
public:
    template <class Dialog>
    void answer_next(std::function<void(Dialog&)> answer)
    {
        pending_ = [answer = std::move(answer)](QWidget* modal) {
            auto* dialog = qobject_cast<Dialog*>(modal);
            if (dialog == nullptr)
                return false;
            answer(*dialog);
            return true;
        };
        answered_ = false;
        timer_.start();
    }
    bool answered() const { return answered_; }
    const std::vector<std::string>& unexpected() const { return unexpected_; }

    modal_answerer()
    {
        timer_.setInterval(20);
        connect(&timer_, &QTimer::timeout, this, [this] { look(); });
    }

private:
    void look()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == nullptr || !pending_)
            return;
        if (pending_(modal)) {
            pending_ = nullptr;
            answered_ = true;
            timer_.stop();
            return;
        }
        unexpected_.push_back(modal->windowTitle().toStdString());
        if (auto* dialog = qobject_cast<QDialog*>(modal))
            dialog->reject();
    }

    QTimer timer_;
    std::function<bool(QWidget*)> pending_;
    bool answered_ = false;
    std::vector<std::string> unexpected_;
};

void choose(QListWidget* list, const QString& text)
{
    const auto found = list->findItems(text, Qt::MatchExactly);
    ASSERT_EQ(found.size(), 1) << text.toStdString();
    list->setCurrentItem(found.front());
}

// The Trade Creator lists an analyser by its place and time; its tooltip names it whole.
void choose_analyser(QListWidget* list, const std::string& analyser_id)
{
    const QString name = QString::fromStdString(readable_analyzer_id(analyser_id));
    QListWidgetItem* chosen = nullptr;
    for (int row = 0; row < list->count(); ++row)
        if (list->item(row)->toolTip().startsWith(name)) {
            ASSERT_EQ(chosen, nullptr) << "two entries for " << name.toStdString();
            chosen = list->item(row);
        }
    ASSERT_NE(chosen, nullptr) << name.toStdString();
    list->setCurrentItem(chosen);
}

// --- The program as its entry builds it ------------------------------------------------------

// The splash as the program shows it: whether it was shown, and every value its gauge took
// while it was. Not its paints: those come once the window system has mapped the window, which
// on a loaded machine may be after the start-up has closed it.
class splash_watch : public QObject {
public:
    splash_watch() { qApp->installEventFilter(this); }
    ~splash_watch() override { qApp->removeEventFilter(this); }
    std::vector<int> values;
    bool shown = false;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* splash = qobject_cast<TSplash2Form*>(watched)) {
                shown = true;
                connect(splash->CGauge, &QProgressBar::valueChanged, this, [this, splash](int value) {
                    if (splash->isVisible())
                        values.push_back(value);
                });
            }
        return false;
    }
};

int ticks_since(equity& share, platform::TDateTime start)
{
    std::lock_guard hold(share);
    int count = 0;
    for (int i = 0; i < share.get_price_count(); ++i)
        if (get_price_at(share, i).x >= start)
            ++count;
    return count;
}

// The windows the layout file keeps, by the names the facts use.
std::vector<std::pair<std::string, QWidget*>> layout_windows(TMain& main)
{
    return {{"main", &main},
            {"data_capture", main.windows().data_reader},
            {"task_processor", main.windows().task_processor},
            {"market_summary", main.windows().market_summary},
            {"portfolio", main.windows().portfolio}};
}

std::string geometry_text(const QWidget* w)
{
    if (w == nullptr)
        return "none";
    const QRect g = w->geometry();
    return std::to_string(g.x()) + " " + std::to_string(g.y()) + " " + std::to_string(g.width()) +
           " " + std::to_string(g.height()) + (w->isVisible() ? " shown" : " hidden");
}

// The day-file ticks of a share on disk, as "time price" pairs of the day.
std::string day_file_text(const std::string& install_dir, const std::string& symbol,
                          platform::TDateTime day)
{
    std::ifstream in(install_dir + "/data_archive/LSE/FTSE_100/" + symbol + "/" +
                     intraday_file_name(symbol, day));
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

void load_user(TPortfolioForm& form, const std::string& user)
{
    ASSERT_TRUE(run_events_until([&] {
        return !form.PfolioListBox->findItems(QString::fromStdString(user), Qt::MatchExactly)
                    .isEmpty();
    }, 60s)) << "no " << user << " in the portfolio window's list";
    choose(form.PfolioListBox, QString::fromStdString(user));
    QTest::mouseClick(form.LoadPortfolioBtn, Qt::LeftButton);
}

// --- The first start ---------------------------------------------------------------------------

class Road : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (std::getenv(road_root_variable) != nullptr)
            GTEST_SKIP() << "the second start's process";
        if (too_close_to_midnight())
            GTEST_SKIP() << "too close to midnight for the demo source's hours";
        std::string pattern = (fs::temp_directory_path() / "velmora-road-XXXXXX").string();
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        root_ = pattern;
    }
    void TearDown() override
    {
        platform::set_clock({});
        if (!root_.empty() && !HasFailure() && std::getenv("VELMORA_ROAD_KEEP") == nullptr) {
            std::error_code ec;
            fs::remove_all(root_, ec);
        } else if (!root_.empty()) {
            std::cout << "The road's home is kept for a look: " << root_ << "\n";
        }
    }

    std::string root_;
};

TEST_F(Road, FromFirstStartToRestart)
{
    // The windows are mapped by an X server, as a user's are, not drawn offscreen.
    ASSERT_EQ(QGuiApplication::platformName(), QStringLiteral("xcb"));
    point_home_at(root_);
    // The installation a new user gets from the run command.
    const std::string prepared = prepare_installation();
    ASSERT_EQ(prepared, "");
    const std::string install_dir = install_dir_of(root_);
    ASSERT_TRUE(fs::exists(install_dir + "/velmora.setup"));

    run_clock_from(first_start_time());
    const platform::TDateTime today = std::floor(platform::Now());
    facts known;

    {
        program velmora;
        ASSERT_TRUE(velmora.ready());
        EXPECT_EQ(velmora.install_dir(), install_dir + "/");

        // The splash shows its progress, then the main window lists the bundled shares.
        splash_watch splash;
        TMain& main = velmora.start();
        main_services& core = *velmora.core;
        // The start-up reads the bundled files in well under a second, so the screen may show
        // only a few of the gauge's steps; it moves up to full while the splash is shown.
        EXPECT_TRUE(splash.shown);
        EXPECT_TRUE(std::is_sorted(splash.values.begin(), splash.values.end()));
        ASSERT_GE(splash.values.size(), 2u);
        EXPECT_EQ(splash.values.back(), 100);
        ASSERT_TRUE(run_events_until([&] { return grid_model(main)->rowCount() >= 200; }, 60s))
            << grid_model(main)->rowCount() << " rows";
        EXPECT_TRUE(main.isVisible());
        ASSERT_NE(main.windows().data_reader, nullptr);
        ASSERT_NE(main.windows().task_processor, nullptr);
        ASSERT_NE(main.windows().portfolio, nullptr);
        ASSERT_TRUE(run_events_until([&] { return portfolios_loaded(core); }, 60s));
        equity* vod = share_of(core, "VOD", "LSE");
        ASSERT_NE(vod, nullptr);
        int ticks_before = 0;
        {
            std::lock_guard hold(*vod);
            ticks_before = vod->get_price_count();
        }

        // Start capture from the Data Capture window: the demo source reads the exporter's
        // page and the grid shows the prices of its shares.
        TDataReader& capture = *main.windows().data_reader;
        ASSERT_GE(capture.DataSourceGrid->rowCount(), 1);
        QTest::mouseClick(capture.StartBtn, Qt::LeftButton);
        EXPECT_FALSE(capture.StartBtn->isEnabled());
        EXPECT_TRUE(part<QToolButton>(main, main_menu_item::StopDataGatherButton)->isEnabled());
        const int state_column = capture.DataSourceGrid->columnCount() - 1;
        // The state carries the time of the read after it: "OK: 110 prices, 10:02:13".
        const QRegularExpression prices_read(QStringLiteral("^OK: [1-9][0-9]* prices, "));
        ASSERT_TRUE(run_events_until([&] {
            return prices_read.match(cell_text(*capture.DataSourceGrid, 0, state_column)).hasMatch();
        }, test_support::process_bound)) << "source state: "
                 << cell_text(*capture.DataSourceGrid, 0, state_column).toStdString();
        const int capture_width = capture.width();
        double captured_price = 0;
        platform::TDateTime captured_time = 0;
        {
            std::lock_guard hold(*vod);
            ASSERT_GT(vod->get_price_count(), ticks_before);
            captured_price = vod->get_last_price();
            captured_time = vod->get_last_price_point().x;
        }
        EXPECT_GE(captured_time, today);
        const int price_column = column_titled(*grid_model(main), QStringLiteral("Last Price"));
        ASSERT_GE(price_column, 0);
        const int vod_row = row_of_key(*grid_model(main), share_key);
        ASSERT_GE(vod_row, 0);
        ASSERT_TRUE(run_events_until([&] {
            const QString shown =
                grid_model(main)->index(vod_row, price_column).data().toString();
            return std::abs(shown.toDouble() - captured_price) < 0.0051;
        }, 20s)) << grid_model(main)->index(vod_row, price_column).data().toString().toStdString()
                 << " shown, " << captured_price << " captured";

        // Every share of the source's index groups shows the price it was given today. Each
        // row takes its price when the grid hears of its share's tick, apart from VOD's: each
        // is waited for.
        const int group_column = column_titled(*grid_model(main), QStringLiteral("Subgroup"));
        ASSERT_GE(group_column, 0);
        struct priced_row {
            int row = 0;
            std::string key;
            vector2D last;
        };
        std::vector<priced_row> priced;
        for (int r = 0; r < grid_model(main)->rowCount(); ++r) {
            const std::string group =
                grid_model(main)->index(r, group_column).data().toString().toStdString();
            if (group != "FTSE_100" && group != "FTSE_250")
                continue;
            const std::string key = grid_model(main)->row_key(r);
            const auto dot = key.rfind('.');
            equity* share = share_of(core, key.substr(0, dot), key.substr(dot + 1));
            ASSERT_NE(share, nullptr) << key;
            priced_row entry{r, key, {}};
            {
                std::lock_guard hold(*share);
                entry.last = share->get_last_price_point();
            }
            EXPECT_GE(entry.last.x, today) << key << " got no price today";
            priced.push_back(entry);
        }
        EXPECT_GE(priced.size(), 100u);
        const auto rows_not_shown = [&] {
            std::string missing;
            for (const priced_row& p : priced) {
                const QString shown = grid_model(main)->index(p.row, price_column).data().toString();
                if (std::abs(shown.toDouble() - p.last.y) >= 0.0051)
                    missing += " " + p.key + " shows \"" + shown.toStdString() + "\" for " +
                               std::to_string(p.last.y) + ";";
            }
            return missing;
        };
        EXPECT_TRUE(run_events_until([&] { return rows_not_shown().empty(); }, 20s))
            << rows_not_shown();

        // The demo portfolio: the Random Walk runs for the current user.
        QTest::mouseClick(part<QToolButton>(main, main_menu_item::PortfolioBtn), Qt::LeftButton);
        TPortfolioForm& book = *main.windows().portfolio;
        EXPECT_TRUE(book.isVisible());
        book.CheckForPortfolioTimer->setInterval(100);
        load_user(book, "Demo");
        ASSERT_EQ(core.portfolios().current_user(), "Demo");

        // Show Chart on the share: today's ticks over the bundled history.
        QTest::mouseClick(grid(main)->viewport(), Qt::LeftButton, {},
                          grid(main)->visualRect(grid_model(main)->index(vod_row, 0)).center());
        part(main, main_menu_item::ShowChartPMI)->trigger();
        TStockChart* chart = nullptr;
        ASSERT_TRUE(run_events_until([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (auto* c = qobject_cast<TStockChart*>(w); c && c->isVisible())
                    chart = c;
            return chart != nullptr;
        }, 20s));
        ASSERT_EQ(chart->core().get_equity(), vod);
        EXPECT_LE(chart->core().get_zoom_limits().left(), today - 300) << "no bundled history";
        EXPECT_GE(chart->core().get_zoom_limits().right(),
                  captured_time - 1e-6) << "no captured tick";
        EXPECT_TRUE(run_events_until([&] { return chart->core().get_points_in_view() > 200; }))
            << chart->core().get_points_in_view() << " points drawn";

        // Select the whole history and queue a Random Walk from the chart's menu.
        modal_answerer answer;
        chart->menu_item(stock_chart_item::SelectDataMI)->trigger();
        answer.answer_next<TCreateDataSelection>([](TCreateDataSelection& dialog) {
            choose(dialog.TypeListBox, QStringLiteral("DAY"));
            QTest::mouseClick(dialog.CreateBtn, Qt::LeftButton);
        });
        const QRect area = chart->client()->rect();
        QTest::mousePress(chart->client(), Qt::LeftButton, {}, QPoint(area.width() / 20, area.height() / 2));
        QTest::mouseMove(chart->client(), QPoint(area.width() / 2, area.height() / 2));
        QTest::mouseRelease(chart->client(), Qt::LeftButton, {},
                            QPoint(area.width() * 19 / 20, area.height() / 2));
        ASSERT_TRUE(answer.answered());
        ASSERT_NE(chart->core().get_selection(), nullptr);
        answer.answer_next<TCreateStochAn>([](TCreateStochAn& dialog) {
            choose(dialog.NumRunListBox, QStringLiteral("1000"));
            QTest::mouseClick(dialog.CreateBtn, Qt::LeftButton);
        });
        chart->menu_item(stock_chart_item::StochasticMI)->trigger();
        ASSERT_TRUE(answer.answered());

        TTaskProcessor& tasks = *main.windows().task_processor;
        ASSERT_EQ(tasks.core().size(), 1u);
        task* walk = tasks.core().job_at(0);
        const std::string analyser_id = walk->get_unique_id();
        EXPECT_EQ(walk->get_target(), share_key);
        ASSERT_TRUE(run_events_until([&] { return walk->is_finished(); }, 90s));
        EXPECT_EQ(walk->get_state(), "DONE_OK");
        EXPECT_DOUBLE_EQ(walk->get_percent_complete(), 100.0);
        tasks.UpdateDisplay();
        bool hundred_shown = false;
        for (const auto& line : table_lines(*tasks.JobGrid))
            hundred_shown = hundred_shown || line.find("100") != std::string::npos;
        EXPECT_TRUE(hundred_shown);
        // The Task Processor hands it to the demo portfolio at its next look.
        tasks.CompletionCheckTimer->setInterval(100);
        ASSERT_TRUE(run_events_until([&] {
            return core.portfolios().with_map([&](held_portfolio_map& map) {
                const portfolio* demo = map.find("Demo");
                for (const auto& a : demo->get_analyzers())
                    if (a->get_unique_id() == analyser_id)
                        return true;
                return false;
            });
        }, 30s));

        // A paper trade through the Trade Creator: the analyser's prediction, a stock trade
        // entered in its dialog, Open and Execute.
        QTest::mouseClick(book.TradeBtn, Qt::LeftButton);
        QPointer<TTradeCreator> creator;
        ASSERT_TRUE(run_events_until([&] {
            for (TTradeCreator* c : book.findChildren<TTradeCreator*>())
                if (c->isVisible())
                    creator = c;
            return !creator.isNull();
        }, 20s));
        QTest::keyClicks(creator->SymbolEdit, "VOD");
        choose(creator->MarketListBox, QStringLiteral("LSE"));
        QTest::mouseClick(creator->LoadPredictorBtn, Qt::LeftButton);
        choose_analyser(creator->PredictorListBox, analyser_id);
        QTest::mouseClick(creator->ConfirmBtn, Qt::LeftButton);
        choose(creator->TradeListBox, QStringLiteral("STOCK_TRADE"));
        // Bought ten pence below the price captured, so the position has a value to show.
        const QString price = QString::number(std::floor(captured_price) - 10, 'f', 0);
        answer.answer_next<TCreateStockTrade>([&](TCreateStockTrade& dialog) {
            dialog.BidEdit->setText(price);
            dialog.OfferEdit->setText(price);
            QTest::mouseClick(dialog.AddBtn, Qt::LeftButton);
        });
        QTest::mouseClick(creator->AddTradeBtn, Qt::LeftButton);
        ASSERT_TRUE(answer.answered());
        ASSERT_EQ(creator->TradeListGrid->rowCount(), 1);
        QTest::mouseClick(creator->OpenBtn, Qt::LeftButton);
        ASSERT_TRUE(creator->ExecuteBtn->isEnabled());
        QTest::mouseClick(creator->ExecuteBtn, Qt::LeftButton);
        ASSERT_TRUE(run_events_until([&] { return creator.isNull() || !creator->isVisible(); }, 20s));
        std::string trade_id;
        std::string trade_leg_id;
        core.portfolios().with_map([&](held_portfolio_map& map) {
            const portfolio* demo = map.find("Demo");
            for (const auto& t : demo->get_trades())
                if (t->get_symbol_key() == share_key) {
                    trade_id = t->get_id();
                    if (auto* legs = dynamic_cast<const composite_trade*>(t.get()))
                        if (!legs->get_legs().empty())
                            trade_leg_id = legs->get_legs().front()->get_id();
                }
        });
        ASSERT_FALSE(trade_id.empty());

        // The portfolio window lists it with its value.
        QTest::mouseClick(book.TradeHistoryBtn, Qt::LeftButton);
        book.ShowView();
        const QTableWidget& trades = *book.InfoGrid;
        int trade_row = -1;
        for (int r = 0; r < trades.rowCount(); ++r)
            if (cell_text(trades, r, column_titled(*trades.model(), QStringLiteral("Unique Id")))
                    .toStdString() == readable_trade_id(trade_leg_id))
                trade_row = r;
        ASSERT_GE(trade_row, 0) << "the trade is not listed";
        const auto shown = [&](const char* title) {
            return cell_text(trades, trade_row,
                             column_titled(*trades.model(), QString::fromLatin1(title)));
        };
        EXPECT_EQ(shown("Underlying"), QString::fromStdString(share_key));
        EXPECT_EQ(shown("Status"), QStringLiteral("OPEN"));
        EXPECT_EQ(shown("Bid/Offer(Open)"), price + "/" + price);
        // While capture runs the open trades are revalued at the share's last price, and the
        // window shows the position's value.
        part<QTimer>(main, "UpdatePortfolioTimer")->setInterval(100);
        book.UpdateTimer->setInterval(100);
        const auto leg_value = [&] {
            return core.portfolios().with_map([&](held_portfolio_map& map) {
                const portfolio* demo = map.find("Demo");
                for (const auto& t : demo->get_trades())
                    if (auto* legs = dynamic_cast<const composite_trade*>(t.get()))
                        for (const auto& leg : legs->get_legs())
                            if (leg->get_id() == trade_leg_id)
                                return std::pair(leg->get_last_price(),
                                                 leg->get_current_profit());
                return std::pair(0.0, 0.0);
            });
        };
        EXPECT_TRUE(run_events_until([&] {
            const auto [last, value] = leg_value();
            return last == captured_price &&
                   std::abs(shown("Last Price").toDouble() - captured_price) < 0.0051 &&
                   std::abs(shown("Position").toDouble() - value) < 0.0051;
        })) << "last price " << shown("Last Price").toStdString() << ", position "
            << shown("Position").toStdString() << ", the trade's " << leg_value().second;
        // Pence to pounds, less the costs of buying and of selling again.
        EXPECT_LT(leg_value().second, (captured_price - price.toDouble()) * 1000 / 100);
        EXPECT_EQ(velmora.messages(), std::vector<std::string>{});
        EXPECT_EQ(answer.unexpected(), std::vector<std::string>{});

        // Capture has refreshed its grid many times since: the window kept its width.
        EXPECT_EQ(capture.width(), capture_width);

        // The user puts two windows elsewhere, then closes the program as a user does, with
        // capture still running.
        const QRect book_place(20, 560, main.windows().portfolio->width(), 380);
        const QRect tasks_place(700, 300, main.windows().task_processor->width(), 240);
        main.windows().portfolio->setGeometry(book_place);
        main.windows().task_processor->setGeometry(tasks_place);
        ASSERT_TRUE(run_events_until([&] {
            return main.windows().portfolio->geometry() == book_place &&
                   main.windows().task_processor->geometry() == tasks_place;
        })) << geometry_text(main.windows().portfolio) << " / "
            << geometry_text(main.windows().task_processor);
        for (const auto& [name, window] : layout_windows(main))
            known["window " + name] = geometry_text(window);
        known["today's ticks"] = std::to_string(ticks_since(*vod, today));
        vod = nullptr;
        main.close();
        EXPECT_EQ(main.windows().data_reader, nullptr);
        known["captured price"] = number_text(captured_price);
        known["captured time"] = number_text(captured_time);
        known["analyser"] = analyser_id;
        known["trade"] = trade_id;
        known["today"] = number_text(today);
    }
    known["clock"] = number_text(platform::Now());
    EXPECT_EQ(error_log_lines(install_dir), std::vector<std::string>{});
    EXPECT_EQ(skipped_start_steps(install_dir), std::vector<std::string>{});
    ASSERT_FALSE(HasFailure());
    write_facts(root_ + "/first_start.facts", known);

    // The second start, in a new process.
    const other_run second =
        run_again(QCoreApplication::applicationFilePath(), {QStringLiteral("--gtest_filter=RoadAgain.*")},
                  road_root_variable, root_, other_run_bound, "the second start");
    ASSERT_TRUE(second.started);
    ASSERT_TRUE(second.finished);
    EXPECT_TRUE(second.passed);
}

// --- The second start ----------------------------------------------------------------------------

TEST(RoadAgain, FindsWhatTheFirstStartLeft)
{
    const char* root_value = std::getenv(road_root_variable);
    if (root_value == nullptr)
        GTEST_SKIP() << "run by the first start";
    const std::string root = root_value;
    point_home_at(root);
    const facts known = read_facts(root + "/first_start.facts");
    ASSERT_FALSE(known.empty());
    run_clock_from(number_of(known.at("clock")) + 60.0 / 86400.0);
    const std::string install_dir = install_dir_of(root);
    const double captured_time = number_of(known.at("captured time"));
    const double captured_price = number_of(known.at("captured price"));

    {
        program velmora;
        ASSERT_TRUE(velmora.ready());
        TMain& main = velmora.start();
        main_services& core = *velmora.core;
        ASSERT_TRUE(run_events_until([&] { return grid_model(main)->rowCount() >= 200; }, 60s));
        ASSERT_TRUE(run_events_until([&] { return portfolios_loaded(core); }, 60s));

        // The captured ticks: on the share and in today's day file.
        equity* vod = share_of(core, "VOD", "LSE");
        ASSERT_NE(vod, nullptr);
        {
            std::lock_guard hold(*vod);
            EXPECT_NEAR(vod->get_last_price_point().x, captured_time, 1.0 / 86400);
            EXPECT_NEAR(vod->get_last_price(), captured_price, 1e-9);
        }
        const std::string day_file =
            day_file_text(install_dir, "VOD", number_of(known.at("today")));
        bool tick_on_disk = false;
        std::istringstream lines(day_file);
        lines.imbue(std::locale::classic());
        for (std::string line; std::getline(lines, line);) {
            std::istringstream fields(line);
            fields.imbue(std::locale::classic());
            double t = 0, p = 0;
            if (fields >> t >> p)
                tick_on_disk = tick_on_disk || (std::abs(t - captured_time) < 1e-6 &&
                                                std::abs(p - captured_price) < 1e-9);
        }
        EXPECT_TRUE(tick_on_disk) << "today's day file:\n" << day_file;
        EXPECT_EQ(std::to_string(ticks_since(*vod, number_of(known.at("today")))),
                  known.at("today's ticks"));

        // The trade and the finished analyser in the demo portfolio.
        core.portfolios().with_map([&](held_portfolio_map& map) {
            const portfolio* demo = map.find("Demo");
            ASSERT_NE(demo, nullptr);
            bool trade_found = false;
            for (const auto& t : demo->get_trades())
                trade_found = trade_found || t->get_id() == known.at("trade");
            EXPECT_TRUE(trade_found) << known.at("trade");
            bool analyser_found = false;
            for (const auto& a : demo->get_analyzers())
                if (a->get_unique_id() == known.at("analyser")) {
                    analyser_found = true;
                    EXPECT_EQ(a->get_state(), "DONE_OK");
                }
            EXPECT_TRUE(analyser_found) << known.at("analyser");
        });
        if (::testing::Test::HasFatalFailure())
            return;

        // The windows where the first start left them.
        // The X server answers the placements in its own time.
        run_events_until([&] {
            for (const auto& [name, window] : layout_windows(main))
                if (geometry_text(window) != known.at("window " + name))
                    return false;
            return true;
        }, 10s);
        for (const auto& [name, window] : layout_windows(main))
            EXPECT_EQ(geometry_text(window), known.at("window " + name)) << name;

        EXPECT_EQ(velmora.messages(), std::vector<std::string>{});
        main.close();
    }
    EXPECT_EQ(error_log_lines(install_dir), std::vector<std::string>{});
}

} // namespace

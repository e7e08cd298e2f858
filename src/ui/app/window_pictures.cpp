#include "ui/app/window_pictures.h"

#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QPixmap>
#include <QPoint>
#include <QScreen>
#include <QTableView>
#include <QWidget>
#include <algorithm>
#include <utility>
#include <vector>

#include "analysis/analyzer.h"
#include "capture/file_price_source.h"
#include "capture/web_price_source.h"
#include "plotting/histo1d.h"
#include "platform/datetime.h"
#include "platform/dialogs.h"
#include "platform/text_codec.h"
#include "portfolio/portfolio.h"
#include "portfolio/trade_closing.h"
#include "trades/broker_account.h"
#include "trades/cfd.h"
#include "trades/option_trade.h"
#include "trades/spread_bet.h"
#include "trades/stock_trade.h"
#include "ui/capture/create_file_price.h"
#include "ui/capture/create_web_price_source.h"
#include "ui/charts/delete_data_form.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/common/qt_dialogs.h"
#include "ui/news/market_summary_window.h"
#include "ui/portfolio/close_trade.h"
#include "ui/portfolio/create_broker_account.h"
#include "ui/portfolio/create_cfd.h"
#include "ui/portfolio/create_new_portfolio.h"
#include "ui/portfolio/create_option_trade.h"
#include "ui/portfolio/create_spread_bet.h"
#include "ui/portfolio/create_stock_trade.h"
#include "ui/portfolio/trade_creator_owner.h"
#include "ui/portfolio/trade_creator_window.h"

QString window_picture_folder()
{
    return QString::fromLocal8Bit(qgetenv("VELMORA_SCREENSHOT_DIR"));
}

namespace {

// While it lives, the window stands wide enough for every table in it to show all its
// columns; afterwards it has its own size and limits again.
class columns_in_sight {
public:
    explicit columns_in_sight(QWidget& window) : window_(window)
    {
        if (!window.isWindow())
            return;
        for (QTableView* view : window.findChildren<QTableView*>()) {
            // Tables of the window's own child windows are theirs to show.
            if (view->window() != &window || !view->isVisibleTo(&window))
                continue;
            const int missing = view->horizontalHeader()->length() - view->viewport()->width();
            if (missing <= 0)
                continue;
            widened_.push_back({view, view->minimumWidth()});
            view->setMinimumWidth(view->width() + missing);
        }
        if (widened_.empty())
            return;
        size_ = window.size();
        maximum_width_ = window.maximumWidth();
        window.setMaximumWidth(QWIDGETSIZE_MAX);
        if (window.layout() != nullptr)
            window.layout()->activate();
        window.resize(std::max(window.width(), window.minimumSizeHint().width()), window.height());
        if (window.layout() != nullptr)
            window.layout()->activate();
        // A table whose layout does not pass its new minimum up to the window reaches past
        // the window's edge: the window grows by what sticks out, and a margin.
        int still_missing = 0;
        for (const auto& [view, minimum] : widened_) {
            const int right = view->mapTo(&window, QPoint(view->width(), 0)).x();
            if (right > window.width())
                still_missing = std::max(still_missing, right - window.width() + 12);
        }
        if (still_missing > 0) {
            window.resize(window.width() + still_missing, window.height());
            if (window.layout() != nullptr)
                window.layout()->activate();
        }
    }
    ~columns_in_sight()
    {
        if (widened_.empty())
            return;
        for (const auto& [view, minimum] : widened_)
            view->setMinimumWidth(minimum);
        window_.setMaximumWidth(maximum_width_);
        window_.resize(size_);
    }
    columns_in_sight(const columns_in_sight&) = delete;
    columns_in_sight& operator=(const columns_in_sight&) = delete;

private:
    QWidget& window_;
    std::vector<std::pair<QTableView*, int>> widened_;
    QSize size_;
    int maximum_width_ = QWIDGETSIZE_MAX;
};

// Shown without a modal run, pictured under its object name, then closed.
void picture_dialog(QWidget& dialog)
{
    dialog.show();
    dialog.adjustSize();
    save_window_picture(dialog, dialog.objectName());
    dialog.close();
}

// The portfolio dialogs as they open, over trades and an account of their own.
void save_portfolio_dialog_pictures()
{
    std::string path;
    TCreateNewPortfolio new_portfolio(nullptr, path, std::string());
    picture_dialog(new_portfolio);
    bool ok = false;
    stock_trade shares;
    TCreateStockTrade stock(nullptr, ok, shares, "VOD", "LSE");
    picture_dialog(stock);
    option_trade option;
    option.set_expiry(platform::EncodeDate(2026, 12, 18));
    TCreateOptionTrade options(nullptr, ok, option, "VOD", "LSE");
    picture_dialog(options);
    CFD contract;
    TCreateCFD cfd(nullptr, ok, contract, "VOD", "LSE");
    picture_dialog(cfd);
    spread_bet bet;
    TCreateSpreadBet spread(nullptr, ok, bet, "VOD", "LSE");
    picture_dialog(spread);
    close_trade_request request;
    TCloseTradeForm closing(nullptr, request);
    picture_dialog(closing);
    broker_account account;
    TCreateBrokerAccount accounts(nullptr, ok, account);
    picture_dialog(accounts);
}

// The price source dialogs as they open: the address edits empty, the hours all day.
void save_capture_dialog_pictures(const program_context& context)
{
    bool ok = false;
    web_price_source web;
    TCreateWebPriceSource web_dialog(nullptr, context, web, ok);
    picture_dialog(web_dialog);
    file_price_source file;
    TCreateFilePrice file_dialog(nullptr, context, file, ok);
    picture_dialog(file_dialog);
}

} // namespace

void save_window_picture(QWidget& widget, const QString& name)
{
    const QString folder = window_picture_folder();
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    const columns_in_sight wide(widget);
    widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void save_screen_picture(const QString& name)
{
    const QString folder = window_picture_folder();
    QScreen* screen = QGuiApplication::primaryScreen();
    if (folder.isEmpty() || screen == nullptr)
        return;
    QDir().mkpath(folder);
    screen->grabWindow(0).save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}

void save_market_summary_pictures(TMarketSummary& summary)
{
    if (window_picture_folder().isEmpty())
        return;
    const char* const items[][2] = {
        {"Sample feed: retailers report a stronger December than forecast as shoppers return "
         "to the high street",
         "Mon, 14 Dec 2026 08:05:00 GMT"},
        {"Sample feed: oil steady", "Mon, 14 Dec 2026 09:30:00 GMT"},
        {"Sample feed: central bank holds rates and says it will watch wage growth and services "
         "inflation closely before any further move",
         "Mon, 14 Dec 2026 10:15:00 GMT"},
    };
    std::string rss = "<rss version=\"2.0\"><channel>";
    for (const auto& [title, date] : items)
        rss += std::string("<item><title>") + title +
               "</title><link>https://news.example/markets/2026/12/14/a-long-address-of-a-story"
               "</link><pubDate>" + date + "</pubDate></item>";
    rss += "</channel></rss>";
    summary.headline_store().add_headlines(rss, "https://news.example/rss", platform::Now());
    summary.NewsUpdateFinished();
    save_window_picture(summary, QStringLiteral("MarketSummary_Headlines"));
    summary.ClearNewsMIClick();
}

void save_menu_picture(QMenu& menu, const QString& name)
{
    if (window_picture_folder().isEmpty())
        return;
    menu.ensurePolished();
    menu.resize(menu.sizeHint());
    save_window_picture(menu, name);
}

void save_visible_window_pictures(const program_context& context)
{
    if (window_picture_folder().isEmpty())
        return;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        if (!window->isVisible() || qobject_cast<QMenu*>(window) != nullptr)
            continue;
        const QString name = window->objectName().isEmpty()
                                 ? QString::fromLatin1(window->metaObject()->className())
                                 : window->objectName();
        save_window_picture(*window, name);
    }
    save_portfolio_dialog_pictures();
    save_capture_dialog_pictures(context);
}

namespace {

// The stock chart's Delete Bad Data dialog as Make Deletions shows it, shown here without
// waiting for an answer.
void save_stock_chart_dialog_pictures(QWidget& parent)
{
    auto* chart = qobject_cast<TStockChart*>(&parent);
    if (chart == nullptr)
        return;
    double threshold = 0.0;
    bool above = false;
    bool confirmed = false;
    TDeleteDataForm form(chart, threshold, above, confirmed);
    form.show();
    QApplication::processEvents();
    save_window_picture(form, form.objectName());
}

} // namespace

void save_child_window_pictures(QWidget& parent)
{
    if (window_picture_folder().isEmpty())
        return;
    save_stock_chart_dialog_pictures(parent);
    for (QWidget* child : parent.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isWindow() && child->isVisible() && qobject_cast<QMenu*>(child) == nullptr &&
            !child->objectName().isEmpty())
            save_window_picture(*child, child->objectName());
}

namespace {

// Answers the entry dialog as a user buying 1,000 shares a little below the predicted middle.
class picture_trade_owner : public trade_creator_owner {
public:
    bool enter_leg(QWidget*, const std::string&, trade& leg, const std::string& symbol,
                   const std::string& market, market_tables) override
    {
        auto* purchase = dynamic_cast<stock_trade*>(&leg);
        if (!purchase)
            return false;
        purchase->set_symbol(symbol);
        purchase->set_market(market);
        purchase->set_action(trade_action::buy);
        purchase->set_bid_price(price - 0.5);
        purchase->set_offer_price(price + 0.5);
        purchase->set_num_shares(1000);
        return true;
    }
    double price = 100;
};

} // namespace

void save_trade_creator_pictures(QWidget& parent, portfolio* book, const program_context& context)
{
    if (window_picture_folder().isEmpty() || !book || book->get_analyzers().empty())
        return;
    const std::string key = book->get_analyzers().front()->get_target_key();
    const auto dot = key.rfind('.');
    if (dot == std::string::npos)
        return;
    const QString symbol = platform::cp1252_to_qstring(key.substr(0, dot));
    const QString market = platform::cp1252_to_qstring(key.substr(dot + 1));

    picture_trade_owner answers;
    auto* creator = new TTradeCreator(&parent, context, answers, book);
    creator->show();
    creator->SymbolEdit->setText(symbol);
    const auto markets = creator->MarketListBox->findItems(market, Qt::MatchExactly);
    if (!markets.isEmpty())
        creator->MarketListBox->setCurrentItem(markets.front());
    creator->LoadPredictorBtnClick();
    creator->PredictorListBox->setCurrentRow(0);
    creator->ConfirmBtnClick();
    if (const histo1D* slice = creator->core().closing_slice())
        answers.price = slice->mean() * 0.99;
    const auto kinds = creator->TradeListBox->findItems(
        platform::cp1252_to_qstring(std::string(trade_kind_name(trade_kind::stock))), Qt::MatchExactly);
    if (!kinds.isEmpty())
        creator->TradeListBox->setCurrentItem(kinds.front());
    creator->AddTradeBtnClick();

    const std::pair<void (TTradeCreator::*)(), const char*> charts[] = {
        {&TTradeCreator::PriceProbBtnClick, "TradeCreator_PriceProbability"},
        {&TTradeCreator::ProfPriceBtnClick, "TradeCreator_ProfitPrice"},
        {&TTradeCreator::ProfProbBtnClick, "TradeCreator_ProfitProbability"},
    };
    // The Payoff box as the first leg leaves it, before any chart button is pressed.
    save_window_picture(*creator, QStringLiteral("TradeCreator_FirstLeg"));
    for (const auto& [show, name] : charts) {
        (creator->*show)();
        save_window_picture(*creator, QString::fromLatin1(name));
    }
    delete creator;
}

void save_message_picture(const QString& name, const std::string& text, bool error)
{
    if (window_picture_folder().isEmpty())
        return;
    QMessageBox box(error ? QMessageBox::Critical : QMessageBox::Information,
                    QStringLiteral("VelmoraFree"), platform::message_box_text(text));
    box.setObjectName(name);
    box.setWindowModality(Qt::NonModal);
    box.show();
    QApplication::processEvents();
    save_window_picture(box, name);
    box.close();
}

void save_message_pictures(const QString& name, const std::function<void()>& act)
{
    auto recorder = std::make_unique<platform::recording_dialogs>();
    platform::recording_dialogs* recorded = recorder.get();
    std::unique_ptr<platform::dialogs> shown = platform::install_dialogs(std::move(recorder));
    act();
    const auto messages = recorded->messages;
    platform::install_dialogs(std::move(shown));
    int n = 0;
    for (const auto& m : messages)
        save_message_picture(name + QStringLiteral("_message%1").arg(++n), m.text,
                             m.kind == platform::message_kind::error);
}

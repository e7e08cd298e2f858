#pragma once
// Pictures of the program's windows for people to look at what it shows: when the environment
// variable VELMORA_SCREENSHOT_DIR names a folder, the windows are saved there as PNG files
// (scripts/screenshots.sh uses it). Without the variable nothing is saved.
#include <QString>
#include <functional>
#include <string>

class QMenu;
class QWidget;
class TMarketSummary;
class portfolio;
class program_context;

// The folder named by VELMORA_SCREENSHOT_DIR, "" when unset.
QString window_picture_folder();

// "<folder>/<name>.png" of the widget as it is drawn now; nothing without a folder. A window
// with tables is drawn wide enough for each to show all its columns, then gets its size back.
void save_window_picture(QWidget& widget, const QString& name);
// A menu drawn at its own size, as it shows when opened.
void save_menu_picture(QMenu& menu, const QString& name);
// The whole screen as the user sees it, the windows where they stand; nothing without a folder.
void save_screen_picture(const QString& name);
// The Market Summary with a few headlines of a made-up feed, some longer than the box is wide
// ("MarketSummary_Headlines"); its headlines are cleared again afterwards.
void save_market_summary_pictures(TMarketSummary& summary);
// Every visible top-level window, each named after its object name, then the dialogs that
// are pictured as they open (portfolio and price source dialogs, the latter in the context).
void save_visible_window_pictures(const program_context& context);
// The visible windows that `parent` owns, each named after its object name.
void save_child_window_pictures(QWidget& parent);
// The Trade Creator over the portfolio, owned by `parent`: the portfolio's first analyser
// chosen as predictor, a share purchase on its share, and each of the three payoff charts
// ("TradeCreator_PriceProbability", "_ProfitPrice", "_ProfitProbability"). Nothing without a
// folder, a portfolio or an analyser in it. The window is closed afterwards.
void save_trade_creator_pictures(QWidget& parent, portfolio* book, const program_context& context);
// Runs `act` with the message boxes recorded rather than shown, then pictures each message it
// gave as a message box: "<name>_message1", "<name>_message2", ... Without a folder `act` still
// runs, its messages recorded and dropped.
void save_message_pictures(const QString& name, const std::function<void()>& act);
// One message box with the text, pictured as `name`.
void save_message_picture(const QString& name, const std::string& text, bool error);

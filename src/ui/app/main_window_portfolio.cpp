// The main window's side of the portfolio window: the Portfolio button, the window's close at
// shutdown and its pictures. What the window asks of the program is portfolio_control's.
#include <QListWidget>
#include <QMenu>

#include "ui/app/main_window.h"
#include "ui/app/window_pictures.h"
#include "ui/portfolio/portfolio_window.h"
#include "ui/portfolio/trade_creator_window.h"

void TMain::PortfolioBtnClick()
{
    ResetButtonFocus();
    if (portfolio_window == nullptr)
        return;
    portfolio_window->setWindowState(portfolio_window->windowState() & ~Qt::WindowMinimized);
    portfolio_window->show();
    portfolio_window->raise();
    portfolio_window->activateWindow();
}

void TMain::close_portfolio_window()
{
    if (portfolio_window == nullptr)
        return;
    TPortfolioForm* window = portfolio_window;
    portfolio_window = nullptr;
    window->FormClose(this);
    delete window;
}

// --- Pictures ------------------------------------------------------------------------------------

void TMain::save_portfolio_pictures()
{
    if (portfolio_window == nullptr)
        return;
    TPortfolioForm& form = *portfolio_window;
    form.show();
    form.CheckForPortfolioTimerTimer();
    const auto load_user = [&form](int row) {
        form.PfolioListBox->clearSelection();
        form.PfolioListBox->item(row)->setSelected(true);
        form.LoadPortfolioBtnClick();
    };
    if (form.PfolioListBox->count() > 0) {
        // A user whose file was read with losses, as the window tells of it.
        for (int row = 1; row < form.PfolioListBox->count(); ++row) {
            load_user(row);
            if (!form.core().notices().empty()) {
                save_window_picture(form, QStringLiteral("PortfolioForm_DamagedFile"));
                break;
            }
        }
        // The first user, as a user picks one from the list.
        load_user(0);
        save_window_picture(form, QStringLiteral("PortfolioForm_Trades"));
        // Its first trade inspected, as the grid's pop-up menu does it.
        if (form.InfoGrid->rowCount() > 0 && !form.core().cell(0, 1).empty()) {
            form.core().mouse_up(0, 1);
            form.InspectSelectedTradeMIClick();
            for (TTradeCreator* creator : form.findChildren<TTradeCreator*>()) {
                save_window_picture(*creator, QStringLiteral("TradeCreator_InspectTrade"));
                creator->close();  // deletes itself
            }
        }
        form.AnalysisBtnClick();
        save_window_picture(form, QStringLiteral("PortfolioForm_Analysis"));
        form.TradeHistoryBtnClick();
    }
    save_menu_picture(*form.PopupMenu, QStringLiteral("PortfolioForm_Popup"));
}

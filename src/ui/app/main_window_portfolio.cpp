// The main window's side of the portfolio window: the Portfolio button, the window's close at
// shutdown and its pictures. What the window asks of the program is portfolio_control's.
#include <QListWidget>
#include <QMenu>

#include "ui/app/main_window.h"
#include "ui/app/window_pictures.h"
#include "ui/portfolio/portfolio_window.h"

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
    if (form.PfolioListBox->count() > 0) {
        // The first user, as a user picks one from the list.
        form.PfolioListBox->item(0)->setSelected(true);
        form.LoadPortfolioBtnClick();
        save_window_picture(form, QStringLiteral("PortfolioForm_Trades"));
        form.AnalysisBtnClick();
        save_window_picture(form, QStringLiteral("PortfolioForm_Analysis"));
        form.TradeHistoryBtnClick();
    }
    save_menu_picture(*form.PopupMenu, QStringLiteral("PortfolioForm_Popup"));
}

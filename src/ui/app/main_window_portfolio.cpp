// The main window's side of the portfolio window: the Portfolio button and the window's close
// at shutdown. What the window asks of the program is portfolio_control's.
#include "ui/app/main_window.h"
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

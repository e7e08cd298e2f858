/*
 * Connects the stock charts to the rest of the program: it builds them from a share's key and
 * answers the requests they send back. Building goes through shares_.with_equity, which runs its
 * callback when the key names an equity; otherwise the chart or picture stays null. Windows arrive
 * from the charts as plain QObjects, and parent_for turns them into usable parents. A Random Walk
 * goes from start_random_walk through the dialog to add_stochastic_analyzer, which drops the
 * analyser unless set_task_processor has supplied a window.
 */
#include "ui/app/stock_chart_control.h"

#include <QWidget>
#include <mutex>

#include "analysis/stochastic_analyzer.h"
#include "app/portfolio_services.h"
#include "app/run_state.h"
#include "app/share_registry.h"
#include "context/program_context.h"
#include "equity/equity.h"
#include "platform/bitmap.h"
#include "platform/dialogs.h"
#include "platform/jpeg_file.h"
#include "runtime/logs.h"
#include "ui/analysis/create_stoch_an.h"
#include "ui/analysis/cta_chart_window.h"
#include "ui/analysis/task_processor_window.h"
#include "ui/common/frame_placement.h"
#include "ui/app/simple_text_view.h"
#include "ui/charts/stock_chart_window.h"
#include "ui/charts/stock_chart_window_overlays.h"

stock_chart_control::stock_chart_control(program_context& context, share_registry& shares,
                                         reference_lists& lists, portfolio_services& portfolios,
                                         run_state& run, QWidget& main_window,
                                         archive_windows_owner& archive_windows)
    : analysis_windows([&shares](const std::string& symbol, const std::string& market) {
          // The lambda captures the constructor's parameter because the base class is built before
          // shares_ is set. The capture refers to the registry itself, so it stays valid after the
          // constructor returns. The cast gives null both for a share not found and for one that
          // is not an equity.
          return dynamic_cast<equity*>(shares.find(symbol, market));
      }),
      context_(context),
      shares_(shares),
      portfolios_(portfolios),
      run_(run),
      research_(context, shares, lists, run),
      main_window_(main_window),
      archive_windows_(archive_windows)
{
}

QWidget* stock_chart_control::parent_for(QObject* window) const
{
    // qobject_cast also accepts null and returns null, so a request without a window falls back to
    // the main window.
    auto* widget = qobject_cast<QWidget*>(window);
    return widget != nullptr ? widget : &main_window_;
}

// --- Opening charts -------------------------------------------------------------------------------

TStockChart* stock_chart_control::new_stock_chart(QWidget* parent, const std::string& key)
{
    // Stays null if the callback is not run, which is how the caller learns that the key names no
    // equity.
    TStockChart* chart = nullptr;
    shares_.with_equity(key, [&](equity& share) {
        chart = new TStockChart(parent, context_, *this, &share);
    });
    return chart;
}

void stock_chart_control::open_stock_chart(QObject* parent, const std::string& key)
{
    // Building a chart can raise; catching everything here keeps the exception from reaching the
    // handler that asked for the window. The chart is shown only after with_equity has returned.
    try {
        // A new chart opens in the middle of the screen's available area.
        if (TStockChart* chart = new_stock_chart(parent_for(parent), key))
            chart->show();
    } catch (...) {
        log_error("main : could not open stock chart");
    }
}

bool stock_chart_control::save_chart_image(const std::string& key, platform::TDateTime start,
                                           platform::TDateTime end, const std::string& path,
                                           const std::string& format)
{
    // The locks are held while the picture is painted, from the share as it stands; the file
    // is written after them, so that storing ticks does not wait for the disk.
    std::unique_ptr<platform::bitmap> picture;
    // When this is false the callback has not run and picture is still null, so the check below
    // must come before picture is used.
    const bool found = shares_.with_equity(key, [&](equity& share) {
        // Laid out as on the screen but never put there: the picture is painted afresh from
        // the chart, whatever covers the screen. The prices load at once, however long the
        // history: the picture is taken straight away, under the share's lock, which a load
        // as a job would wait for.
        auto chart = std::make_unique<TStockChart>(&main_window_, context_, *this, &share,
                                                   chart_price_load::at_once);
        // Must be set before show(), which then lays the window out without putting it on the
        // screen.
        chart->setAttribute(Qt::WA_DontShowOnScreen);
        chart->show();
        // The period and the alarm regions must be in place before TakePicture, which captures the
        // chart as it then stands. The chart is destroyed when the callback ends, so only the
        // picture outlives the lock.
        chart->SetViewWindow(start, end);
        chart->ShowRegionsMIClick();
        picture = chart->TakePicture();
        chart->hide();
    });
    if (!found)
        return false;
    // The comparison is exact: "jpeg" or "JPG" would be written as a bitmap.
    if (format == "JPEG")
        platform::save_jpeg(*picture, platform::jpeg_path_for(path), 90);
    else
        picture->save_to_file(path);
    return true;
}

// --- Analysers ------------------------------------------------------------------------------------

void stock_chart_control::add_stochastic_analyzer(std::unique_ptr<stochastic_analyzer> analyzer)
{
    // On the early return the unique_ptr deletes the analyser, and the Processing flag is left as
    // it was.
    if (!analyzer || task_processor_ == nullptr)
        return;  // shut down: the analyser goes unstarted
    task_processor_->AddTask(std::move(analyzer));
    run_.set_processing_on();
}

bool stock_chart_control::start_random_walk(QObject* chart_window, data_selection& selection)
{
    // The result says whether there is a current user, not whether a walk was started: a refusal
    // and a cancelled dialog both return true.
    const std::string user = portfolios_.current_user();
    if (user.empty())
        return false;
    // Refused before the user sets it up: a result that could not be filed would be lost.
    if (const std::string why = portfolios_.filing_refusal(user); !why.empty()) {
        const std::string message = "Random Walk is not started: its result could not be "
                                    "filed, since " + why + ".";
        log_error("main : " + message);
        platform::show_message(message);
        return true;
    }
    // The dialog receives the analyser by reference, before anything else owns it. If the user
    // cancels, it is deleted on return and the Task Processor never hears of it.
    auto analysis = std::make_unique<stochastic_analyzer>(selection, user);
    const bool confirmed = random_walk_dialog
                               ? random_walk_dialog(*analysis)
                               : TCreateStochAn::ask(parent_for(chart_window), *analysis);
    if (confirmed)
        add_stochastic_analyzer(std::move(analysis));
    return true;
}

// --- What the charts ask ----------------------------------------------------------------------------

bool stock_chart_control::is_main_window(const QObject* window) const
{
    return window == &main_window_;
}

void stock_chart_control::add_child_process(std::uint32_t process_id)
{
    run_.add_child_process(process_id);
}

bool stock_chart_control::open_option_price_page(const option_page_request& request)
{
    // The leading :: is needed: inside the class the plain name finds this method, which hides the
    // free function of the same name.
    return ::open_option_price_page(research_, request.symbol, request.market);
}

void stock_chart_control::web_search(const std::string& query, int count, bool random_choice)
{
    ::web_search(research_, query, count, random_choice);
}

QObject* stock_chart_control::open_text_view(QObject* chart_window, const std::string& caption,
                                             const std::string& text)
{
    auto* viewer = new TSimpleTextView(parent_for(chart_window), viewer_caption(caption),
                                       viewer_text(text));
    viewer->WordWrapMI->setChecked(true);
    return viewer;
}

void stock_chart_control::paint_overlays(platform::canvas& canvas,
                                         const chart_overlay_request& request)
{
    // Planning and painting both happen inside the callback, because the plan is made from the
    // portfolio held in the map. If the map is busy the canvas is left untouched.
    portfolios_.try_with_map([&](held_portfolio_map& portfolios) {
        paint_portfolio_overlays(canvas, plan_portfolio_overlays(portfolios.current(), request));
    });
}

void stock_chart_control::open_technical_analysis(QObject* owner_window,
                                                  const std::string& caption,
                                                  data_selection& selection)
{
    try {
        // The owner window becomes the parent, or the main window when there is none. As with a
        // stock chart, a failure is logged and goes no further.
        auto* chart = new TCTAChart(parent_for(owner_window), caption, selection);
        show_window_in_corner(*chart, screen_corner::bottom_right);
    } catch (...) {
        log_error("main : could not open technical analysis chart");
    }
}

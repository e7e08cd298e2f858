/*
 * Sets up a chart test against a temporary-style archive layout and lets the test stand in for the
 * application around the chart. SetUp fixes the clock, share list, dialogs and parent widget; the
 * write_ functions then put price files where a share of the same symbol has its folder, and
 * open_chart shows a chart over them. What a chart asks of its surroundings goes through
 * recording_owner, which passes it to a handler in services_ or, for most requests, to
 * stock_chart_owner when no handler is set. The free functions at the end read recorded messages
 * and answer modal dialogs.
 */
#include "chart_fixture.h"

#include <QApplication>
#include <QTimer>

#include "archive/archive_folder.h"
#include "archive/day_file.h"
#include "archive/eod_file.h"
#include "platform/number_text.h"
#include "ui/app/simple_text_view.h"

namespace chart_test {

void chart_fixture::SetUp()
{
    // Installed before the base SetUp so that code run there already sees the test's time. The
    // lambda reads now at each call, so a test can move time by assigning to it.
    platform::set_clock([this] { return now; });
    installation_fixture::SetUp();
    // Each row has eleven fields in header order. make_share uses its own constants and not this
    // list, so a change to market, subgroup or name here must be repeated there.
    load_share_list(
        "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol,Ceefax,Teletext,"
        "Videotext\n"
        "ABC,LSE,FTSE_100,UK,Abc Plc,ABC.LSE,ABC.L,ABC.L,ABC,ABC,ABC\n"
        "^FTSE,LSE,FTSE_100,UK,FTSE 100 Index,^FTSE.LSE,^FTSE,^FTSE,FTSE,FTSE,FTSE\n");
    auto recorder = std::make_unique<platform::recording_dialogs>();
    // Take the raw pointer before the move, which leaves recorder empty. The installed dialogs own
    // the object; this pointer only observes it.
    dialogs = recorder.get();
    previous_dialogs = platform::install_dialogs(std::move(recorder));
    // The explanation texts open in the program's text viewer, as the main window has it.
    services.open_text_view = [](QWidget* o, const std::string& caption,
                                 const std::string& text) -> QWidget* {
        auto* viewer = new TSimpleTextView(o, viewer_caption(caption), viewer_text(text));
        viewer->WordWrapMI->setChecked(true);
        return viewer;
    };
    owner = std::make_unique<QWidget>();
}

void chart_fixture::TearDown()
{
    // Teardown runs in reverse: the parent widget goes first, then queued events run while the
    // recording dialogs are still installed, and only then do the previous dialogs return.
    owner.reset();
    QApplication::processEvents();
    platform::install_dialogs(std::move(previous_dialogs));
    installation_fixture::TearDown();
}

// Any symbol other than ABC gets the index name, so a third symbol would need its own case here.
std::unique_ptr<equity> chart_fixture::make_share(const std::string& symbol)
{
    return std::make_unique<equity>(archive(), symbol, "LSE", "FTSE_100", "UK",
                                    symbol == "ABC" ? "Abc Plc" : "FTSE 100 Index", symbol + ".L",
                                    symbol + ".L", symbol, symbol, symbol);
}

// For ABC this is data_archive/LSE/FTSE_100/ABC/ under the installation. The write_ functions
// spell out the same path themselves, so the two must change together.
std::string chart_fixture::share_folder(const std::string& symbol) const
{
    return install.path("data_archive/LSE/FTSE_100/" + symbol + "/");
}

// ticks must not be empty, because the first tick's time names the file. All ticks go into that
// one file, even if a later one falls on another day.
void chart_fixture::write_day_file(const std::vector<std::pair<double, double>>& ticks,
                                   const std::string& symbol)
{
    std::string rows;
    for (const auto& [t, p] : ticks)
        append_day_file_row(rows, t, p, 100);
    install.write_file("data_archive/LSE/FTSE_100/" + symbol + "/" +
                           intraday_file_name(symbol, ticks.front().first),
                       intraday_header(symbol, "LSE") + rows);
}

// Each inner vector becomes one line, with a space after every value including the last. Empty
// rows leaves a file with just the header.
void chart_fixture::write_eod_file(const std::vector<std::vector<double>>& rows,
                                   const std::string& symbol)
{
    std::string text = write_eod_header(symbol, "LSE");
    for (const auto& row : rows) {
        for (double v : row)
            text += platform::format_g12(v) + " ";
        text += "\n";
    }
    install.write_file("data_archive/LSE/FTSE_100/" + symbol + "/" + eod_file_name(symbol), text);
}

// Unlike the other two writers this puts no header before the data: each point is one line, time
// then price, split by two spaces.
void chart_fixture::write_ts_file(const std::vector<std::pair<double, double>>& points,
                                  const std::string& symbol)
{
    std::string text;
    for (const auto& [t, p] : points)
        text += platform::format_g12(t) + "  " + platform::format_g12(p) + "\n";
    install.write_file("data_archive/LSE/FTSE_100/" + symbol + "/" +
                           time_series_file_name(symbol, "LSE"),
                       text);
}

TStockChart* chart_fixture::open_chart(equity* share)
{
    auto* chart = new TStockChart(owner.get(), context(), chart_owner, share);
    chart->show();
    // Handles the events queued by show, so the test gets a chart that has already reacted to
    // being shown.
    QApplication::processEvents();
    return chart;
}

namespace {

// Gives null for a null object or one that is not a widget, and the handlers receive that null.
QWidget* widget(QObject* window) { return qobject_cast<QWidget*>(window); }

} // namespace

bool recording_owner::is_main_window(const QObject* window) const
{
    if (!services_.is_main_window)
        return stock_chart_owner::is_main_window(window);
    return services_.is_main_window(qobject_cast<const QWidget*>(window));
}

// Without a handler the call is dropped rather than passed to the base class; paint_overlays and
// open_simple_chart do the same.
void recording_owner::add_child_process(std::uint32_t process_id)
{
    if (services_.add_child_process)
        services_.add_child_process(process_id);
}

bool recording_owner::open_option_price_page(const option_page_request& r)
{
    if (!services_.open_option_price_page)
        return stock_chart_owner::open_option_price_page(r);
    // The handler takes separate values, so the request is unpacked here; a further field would
    // need a wider handler signature.
    return services_.open_option_price_page(r.symbol, r.market, r.subgroup, r.region);
}

void recording_owner::web_search(const std::string& query, int count, bool random_choice)
{
    // Returning the base call's void result ends the function, so the fallback and the handler
    // never both run.
    if (!services_.web_search)
        return stock_chart_owner::web_search(query, count, random_choice);
    services_.web_search(query, count, random_choice);
}

QObject* recording_owner::open_text_view(QObject* chart_window, const std::string& caption,
                                         const std::string& text)
{
    if (!services_.open_text_view)
        return stock_chart_owner::open_text_view(chart_window, caption, text);
    return services_.open_text_view(widget(chart_window), caption, text);
}

void recording_owner::paint_overlays(platform::canvas& canvas,
                                     const chart_overlay_request& request)
{
    if (services_.paint_overlays)
        services_.paint_overlays(canvas, request);
}

bool recording_owner::create_data_selection(QObject* chart_window, data_selection& selection)
{
    if (!services_.create_data_selection)
        return stock_chart_owner::create_data_selection(chart_window, selection);
    return services_.create_data_selection(widget(chart_window), selection);
}

void recording_owner::open_simple_chart(QObject* chart_window, data_selection& selection,
                                        const std::string& caption, const colour_scheme& colours)
{
    if (services_.open_simple_chart)
        services_.open_simple_chart(widget(chart_window), selection, caption, colours);
}

void recording_owner::open_histogram_chart(QObject* chart_window, data_selection& selection,
                                           const std::string& caption,
                                           const colour_scheme& colours)
{
    if (!services_.open_histogram_chart)
        return stock_chart_owner::open_histogram_chart(chart_window, selection, caption, colours);
    services_.open_histogram_chart(widget(chart_window), selection, caption, colours);
}

void recording_owner::open_scatter_chart(QObject* chart_window, data_selection& selection,
                                         const std::string& caption, const colour_scheme& colours)
{
    if (!services_.open_scatter_chart)
        return stock_chart_owner::open_scatter_chart(chart_window, selection, caption, colours);
    services_.open_scatter_chart(widget(chart_window), selection, caption, colours);
}

void recording_owner::open_multi_chart(QObject* chart_window, data_selection& selection,
                                       const std::string& caption, const colour_scheme& colours)
{
    if (!services_.open_multi_chart)
        return stock_chart_owner::open_multi_chart(chart_window, selection, caption, colours);
    services_.open_multi_chart(widget(chart_window), selection, caption, colours);
}

void recording_owner::open_technical_analysis(QObject* owner_window, const std::string& caption,
                                              data_selection& selection)
{
    if (!services_.open_technical_analysis)
        return stock_chart_owner::open_technical_analysis(owner_window, caption, selection);
    services_.open_technical_analysis(widget(owner_window), caption, selection);
}

bool recording_owner::start_random_walk(QObject* chart_window, data_selection& selection)
{
    if (!services_.start_random_walk)
        return stock_chart_owner::start_random_walk(chart_window, selection);
    return services_.start_random_walk(widget(chart_window), selection);
}

// Copies the texts in recorded order, so messages added later do not alter the result.
std::vector<std::string> message_texts(const platform::recording_dialogs& d)
{
    std::vector<std::string> texts;
    for (const auto& m : d.messages)
        texts.push_back(m.text);
    return texts;
}

// Call this before the code that opens the dialog, since a modal exec blocks its caller and the
// timer can then fire only from the dialog's own event loop. Each call answers one dialog. If none
// appears, the timer keeps polling and will answer a later one.
void answer_next_dialog(std::function<void(QWidget* dialog)> answer)
{
    auto* timer = new QTimer;
    timer->setInterval(10);
    QObject::connect(timer, &QTimer::timeout, [timer, answer] {
        QWidget* dialog = QApplication::activeModalWidget();
        // No dialog yet, so wait for the next tick. One that opens 25 ms after the start is missed
        // at 10 and 20 ms and answered at about 30 ms.
        if (!dialog)
            return;
        // Stop before answering: answer may run an event loop of its own, and a live timer would
        // fire again there. The timer has no parent, so it must free itself, and deleteLater
        // delays that until this lambda, which the connection holds, has finished.
        timer->stop();
        timer->deleteLater();
        answer(dialog);
    });
    timer->start();
}

} // namespace chart_test

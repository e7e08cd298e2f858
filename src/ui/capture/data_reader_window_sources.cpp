// The Data Capture window's commands that add sources: the creation dialogs, the presets of
// the Sources menu, and the window's help text.
#include "ui/capture/data_reader_window.h"

#include <QAction>
#include <QDialog>
#include <exception>
#include <memory>

#include "capture/file_news_source.h"
#include "capture/file_price_source.h"
#include "capture/teletext_source.h"
#include "capture/web_news_source.h"
#include "capture/web_price_source.h"
#include "context/program_context.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "ui/capture/create_file_price.h"
#include "ui/capture/create_news_source.h"
#include "ui/capture/create_teletext_source.h"
#include "ui/capture/create_web_price_source.h"
#include "ui/common/frame_placement.h"
#include "ui/common/modal_box_scope.h"
#include "ui/common/text_view.h"

// ---- adding sources ------------------------------------------------------------------------

// Shows the source's creation dialog modally; the source joins the list after a Create that
// went through and is destroyed otherwise. `context`: what the dialog takes before the source.
template <class Dialog, class Source, class... Context>
void TDataReader::add_through_dialog(std::unique_ptr<Source> source, const Context&... context)
{
    // The dialog receives this flag along with the source and sets it to true when its Create
    // succeeds. Left at false, nothing below runs and the unique_ptr frees the source on return.
    bool result = false;
    {
        // The inner block ends the dialog's life before the source is moved on, so no dialog still
        // works on a source the capture list owns. The context pack expands ahead of the source:
        // with a program context the call is Dialog(this, context, source, result), without one
        // Dialog(this, source, result).
        Dialog dialog(this, context..., *source, result);
        run_modal_dialog(dialog);
    }
    if (result) {
        // From here the local pointer is empty. The source must be in the list before the grid is
        // refilled, or its row would be missing.
        capture_->add_source(std::move(source));
        FillSourceGrid();
        // A status line that said the source file gave no source would now be wrong.
        draw_source_file_problem();
    }
}

void TDataReader::addTeletextSourceMIClick()
{
    auto source = std::make_unique<teletext_source>();
    // Set before the dialog opens, so the source already carries the folder when it joins the
    // list.
    source->set_export_folder(capture_->temp_folder());
    add_through_dialog<TCreateTeletextSource>(std::move(source), capture_->context());
}

void TDataReader::addWebPriceSourceMIClick()
{
    auto source = std::make_unique<web_price_source>(capture_->context().market());
    // The source is handed the address of the client reached through capture_, not one of its own,
    // so that client must stay alive while the source can use it.
    source->attach_http(&capture_->http());
    add_through_dialog<TCreateWebPriceSource>(std::move(source), capture_->context());
}

void TDataReader::addWebNewsSourceMIClick()
{
    auto source = std::make_unique<web_news_source>();
    source->attach_http(&capture_->http());
    add_through_dialog<TCreateWebNewsSource>(std::move(source));
}

void TDataReader::FileNewsSourceMIClick()
{
    // Nothing is attached beforehand and the dialog takes no context, so the pack is empty here.
    add_through_dialog<TCreateFileNews>(std::make_unique<file_news_source>());
}

void TDataReader::CreateFilePriceSourceMIClick()
{
    add_through_dialog<TCreateFilePrice>(std::make_unique<file_price_source>(), capture_->context());
}

// ---- presets, other commands ---------------------------------------------------------------

void TDataReader::run_preset(const char* handler, menu_item_name item)
{
    try {
        // The handler string is the lookup key, so the names passed by the menu methods must match
        // the preset table exactly; an unknown one ends the command silently.
        const source_preset* preset = find_source_preset(handler);
        if (preset == nullptr)
            return;
        // The ampersand marks the keyboard shortcut in a Qt menu caption and is stripped:
        // "&Dialup" would be passed on as "Dialup". menu_item raises when the item does not exist,
        // which the handler below logs.
        const std::string caption =
            platform::qstring_to_cp1252(menu_item(item)->text().remove(QLatin1Char('&')));
        // The grid refill is passed in as a callback, so the core decides when it happens. The
        // status line is redrawn only for an outcome of loaded.
        if (capture_->choose_preset(*preset, caption, [this] { FillSourceGrid(); }) ==
            preset_outcome::loaded)
            draw_source_file_problem();
        // Tested whatever the outcome was, so the window comes to the front even when the preset
        // was not loaded.
        if (preset->finish == preset_finish::teletext_then_front) {
            raise();
            activateWindow();
        }
    } catch (const std::exception& e) {
        log_error(std::string("DataReader : preset : ") + handler + " : " + e.what());
    }
}

void TDataReader::WhatisthisMIClick()
{
    const QString text = QStringLiteral(
        "The DataReader window shows the current datasources, their priorities, update rates "
        "and various other information. From here, the user may start or stop the "
        "data-capture process, alter the priorities and status of the datasources, and also "
        "create new kinds of datasource.\n"
        "\n"
        "Currently, we have available the following datasources -\n"
        "\n"
        "- Teletext Price sources for 15 minute price data (- UK and EU only)\n"
        "- Web Price sources\n"
        "- Web News sources\n"
        "\n"
        "Outwith the control of the Data Reader, there are also sophisticated web agents to "
        "find specifically relevant news and company information. These can be accessed from "
        "the Stock Chart window or from the utilities menu within Main.");
    QDialog* view = show_text_view(this, QStringLiteral("Data Reader"), text, 400, 280);
    show_window_beside(*view, *this);
}

#include "ui/app/data_reader_control.h"

#include "app/run_state.h"
#include "capture/source_update_handler.h"

data_reader_control* data_reader_control::create(QWidget* parent, const program_context& context,
                                                 source_update_handler& updates, run_state& run,
                                                 std::function<void()> state_changed)
{
    auto* control = new data_reader_control(run, std::move(state_changed));
    control->window_ = new TDataReader(parent, context, *control);
    control->setParent(control->window_);
    control->window_->capture().set_update_handler(&updates);
    return control;
}

bool data_reader_control::start_enabled() const
{
    return window_->capture().state() == capture_state::off;
}

bool data_reader_control::stop_enabled() const
{
    return window_->capture().state() == capture_state::running;
}

void data_reader_control::start(QObject*)
{
    window_->StartBtnClick();
}

void data_reader_control::stop(QObject*)
{
    window_->StopBtnClick();
}

void data_reader_control::close_for_shutdown(QObject* sender)
{
    window_->FormClose(sender);
    // The capture thread has ended: nothing hands texts over any more.
    window_->capture().set_update_handler(nullptr);
}

std::string data_reader_control::capture_problem() const
{
    std::string problem;
    const std::string& pages = window_->capture().decoder().unwritten_pages();
    if (!pages.empty())
        problem = "Teletext pages not written: another installation's page exporter holds " +
                  window_->capture().decoder().temp_folder() + " (" + pages + ")";
    // A source whose prices are all dropped brings nothing in, however often it reads.
    if (const std::string lost = window_->capture().sources_storing_nothing(); !lost.empty())
        problem += (problem.empty() ? "" : "\n") +
                   std::string("Prices found and none stored (see the Data Capture window): ") +
                   lost;
    return problem;
}

void data_reader_control::SetDataCaptureOn()
{
    run_.set_data_capture_on();
}

void data_reader_control::SetDataCaptureOff()
{
    run_.set_data_capture_off();
}

void data_reader_control::SetDataGatherButtons(bool, bool)
{
    // The main window reads the states from the window's own buttons, which already stand.
    state_changed_();
}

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
    // One rule: what the Data Capture grid shows as failed (a read that failed or lost every
    // price it found, prices not written, a page no exporter writes) is what the user must
    // mend, each source named as the grid finds it.
    const std::string failing = window_->capture().failing_sources();
    return failing.empty() ? failing
                           : "Sources failing (see the Data Capture window):\n" + failing;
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

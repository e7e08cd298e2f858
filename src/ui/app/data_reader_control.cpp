#include "ui/app/data_reader_control.h"

#include "ui/app/main_window.h"

data_reader_control* data_reader_control::create(TMain& main)
{
    auto* control = new data_reader_control(main);
    control->window_ = new TDataReader(&main, main.services().context(), *control);
    control->setParent(control->window_);
    control->window_->capture().set_update_handler(&main.services());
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

void data_reader_control::SetDataCaptureOn()
{
    main_.services().run().set_data_capture_on();
}

void data_reader_control::SetDataCaptureOff()
{
    main_.services().run().set_data_capture_off();
}

void data_reader_control::SetDataGatherButtons(bool, bool)
{
    // The main window reads the states from the window's own buttons, which already stand.
    main_.DataCaptureStateChanged();
}

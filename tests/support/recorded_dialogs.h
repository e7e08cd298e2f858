#pragma once
// While it lives, the program's message boxes and questions go to a recorder the test reads
// (what the user would have been told) instead of to the screen; the dialogs in place before
// come back with its end.
#include <memory>

#include "platform/dialogs.h"

namespace test_support {

class recorded_dialogs {
public:
    recorded_dialogs()
    {
        auto recorder = std::make_unique<platform::recording_dialogs>();
        recorder_ = recorder.get();
        previous_ = platform::install_dialogs(std::move(recorder));
    }
    ~recorded_dialogs() { platform::install_dialogs(std::move(previous_)); }
    recorded_dialogs(const recorded_dialogs&) = delete;
    recorded_dialogs& operator=(const recorded_dialogs&) = delete;

    platform::recording_dialogs& operator*() const { return *recorder_; }
    platform::recording_dialogs* operator->() const { return recorder_; }

private:
    platform::recording_dialogs* recorder_ = nullptr;
    std::unique_ptr<platform::dialogs> previous_;
};

} // namespace test_support

#pragma once
// Holds a command at its nth look for a stop of one kind (archive/share_file_writes.h), on the
// command's thread, until released or until `until` answers true: the test then acts (Cancel,
// a shutdown) with the command standing in that phase.
#include <functional>
#include <utility>

#include "archive/share_file_writes.h"
#include "support/step_gate.h"

namespace archive_window_test {

class file_write_gate : public test_support::step_gate<file_write_look> {
public:
    file_write_gate(file_write_look look, int nth, std::function<bool()> until = {})
        : step_gate(look, nth, std::move(until))
    {
        share_file_writes::set_look_hook([this](const file_write_step& step) { seen(step.look); });
    }
    ~file_write_gate()
    {
        release();
        share_file_writes::set_look_hook({});
    }
};

using test_support::folder_bytes;

} // namespace archive_window_test

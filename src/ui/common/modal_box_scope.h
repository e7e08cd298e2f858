#pragma once
// A modal box (a message box, a file dialog, a dialog's exec()) runs an event loop of its own
// inside the code that showed it, often a window's handler of a job's finished notice. A
// window closed from that loop (by its owner, a shutdown, a timer) would be deleted there,
// under the handler that is still running in it. While any box runs inside a modal_box_scope,
// the deferred deletion of every window is held back and posted again when the outermost box
// has ended, so that a window goes only once control is back in the loop that ran before the
// box. Window thread only.
//
// The rule: every modal dialog runs through run_modal_dialog and every static box (QMessageBox,
// QFileDialog, QInputDialog functions, which platform::qt_dialogs alone calls) through
// run_modal_box; no code under src/ui calls exec() itself (a test of tests/ui/common reads the
// sources and fails on one).
class QDialog;

class modal_box_scope {
public:
    modal_box_scope();
    ~modal_box_scope();
    modal_box_scope(const modal_box_scope&) = delete;
    modal_box_scope& operator=(const modal_box_scope&) = delete;

    // True while a box runs inside a scope.
    static bool active();
};

// Runs the dialog modally inside a modal_box_scope and gives what its exec() gives.
int run_modal_dialog(QDialog& dialog);

// Runs show(), a static box that turns its own event loop, inside a modal_box_scope and gives
// what it gives.
template <class Show>
decltype(auto) run_modal_box(Show&& show)
{
    const modal_box_scope box;
    return show();
}

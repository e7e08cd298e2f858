#pragma once
// A modal box (a message box, a file dialog, a dialog's exec()) runs an event loop of its own
// inside the code that showed it, often a window's handler of a job's finished notice. A
// window closed from that loop (by its owner, a shutdown, a timer) would be deleted there,
// under the handler that is still running in it. While any box runs inside a modal_box_scope,
// the deferred deletion of every window is held back and posted again when the outermost box
// has ended, so that a window goes only once control is back in the loop that ran before the
// box. platform::qt_dialogs shows every box inside one; a window that runs a dialog of its own
// with exec() does it inside one too. Window thread only.
class modal_box_scope {
public:
    modal_box_scope();
    ~modal_box_scope();
    modal_box_scope(const modal_box_scope&) = delete;
    modal_box_scope& operator=(const modal_box_scope&) = delete;

    // True while a box runs inside a scope.
    static bool active();
};

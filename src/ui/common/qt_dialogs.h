#pragma once
// The dialogs of a running program: QMessageBox and QFileDialog on the window thread. Calls
// from a worker are carried over to the window thread and wait for the answer; a posted
// message is a box without a loop of its own, put up from the window thread's event loop.
#include "platform/dialogs.h"

#include <QString>
#include <string>

namespace platform {

class qt_dialogs : public dialogs {
public:
    void show_message(message_kind kind, const std::string& caption, const std::string& text) override;
    void post_message(message_kind kind, const std::string& caption, const std::string& text) override;
    bool ask_yes_no(const std::string& caption, const std::string& text) override;
    std::string open_file(const std::string& caption, const std::string& folder,
                          const std::string& filter) override;
    std::string save_file(const std::string& caption, const std::string& folder,
                          const std::string& filter) override;
};

// A message's text as a message box shows it. A box wraps its text at word boundaries only and
// widens itself to its longest word, so a long host name, web address or file path would push
// it past the screen's edge and be cut there: such a word gets a break opportunity (a
// zero-width space) after each character, and wraps at the box's width like the rest.
QString message_box_text(const std::string& text);

// The object name of a posted message's box.
inline constexpr const char* posted_message_box_name = "PostedMessageBox";

// Where the user keeps files: the documents folder when there is one, else the home folder.
// File dialogs given no folder start there.
std::string user_documents_folder();

// A file-dialog filter in Qt's form. Accepts Qt's own form ("CSV files (*.csv);;All (*)")
// and the paired form "CSV files|*.csv|All files|*.*".
QString qt_file_filter(const std::string& filter);

} // namespace platform

#pragma once
// Modal message boxes and file dialogs, called from core code, and the message posted for the
// user to read without waiting on it. velmora_ui installs the Qt implementation at start; tests
// install recording_dialogs, which never blocks.
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace platform {

enum class message_kind { information, warning, error, question };

class dialogs {
public:
    virtual ~dialogs() = default;
    virtual void show_message(message_kind kind, const std::string& caption,
                              const std::string& text) = 0;
    // The message is shown without waiting for it to be read: its box goes up on the window
    // thread once the work in hand there is done, and stays beside the windows until the user
    // closes it; the caller goes on at once, from any thread. The same message still up is not
    // shown twice.
    virtual void post_message(message_kind kind, const std::string& caption,
                              const std::string& text) = 0;
    // True for "Yes".
    virtual bool ask_yes_no(const std::string& caption, const std::string& text) = 0;
    // The chosen path, or "" when cancelled. filter: "CSV files (*.csv)" style.
    virtual std::string open_file(const std::string& caption, const std::string& folder,
                                  const std::string& filter) = 0;
    virtual std::string save_file(const std::string& caption, const std::string& folder,
                                  const std::string& filter) = 0;
};

// The installed implementation; a recording one until velmora_ui installs the real one.
dialogs& current_dialogs();
// Takes ownership; returns the previous one.
std::unique_ptr<dialogs> install_dialogs(std::unique_ptr<dialogs> d);

// Convenience wrappers over current_dialogs().
void show_message(const std::string& text);                      // information, caption "VelmoraFree"
void show_error(const std::string& text);
bool ask_yes_no(const std::string& text);
// What the user is told of work they did not start (a save at a timer's pass or after a
// capture's prices), which must hold up neither that work nor a thread that waits on it:
// information, caption "VelmoraFree", posted (dialogs::post_message).
void post_message(const std::string& text);

// Records every call and answers from queues; an empty queue answers No / "".
// Questions and posted messages are recorded in messages too, with kind question or posted. Safe to call from any thread;
// a test reads the records once the calls have returned.
class recording_dialogs : public dialogs {
public:
    struct record {
        message_kind kind;
        std::string caption;
        std::string text;
        bool posted = false;  // post_message: nothing waited for it
    };
    struct file_request {
        bool save = false;  // false: open_file, true: save_file
        std::string caption;
        std::string folder;
        std::string filter;
    };
    void show_message(message_kind kind, const std::string& caption,
                      const std::string& text) override;
    void post_message(message_kind kind, const std::string& caption,
                      const std::string& text) override;
    bool ask_yes_no(const std::string& caption, const std::string& text) override;
    std::string open_file(const std::string& caption, const std::string& folder,
                          const std::string& filter) override;
    std::string save_file(const std::string& caption, const std::string& folder,
                          const std::string& filter) override;

    std::vector<record> messages;
    std::deque<bool> yes_no_answers;
    std::deque<std::string> file_answers;
    std::vector<file_request> file_requests;

private:
    std::string next_file_answer();
    std::mutex mutex_;
};

} // namespace platform

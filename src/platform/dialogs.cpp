/*
 * Routes message boxes, questions and file choices to one implementation shared by the whole
 * process. The wrappers fetch it anew at each call and add the fixed caption, so a swap takes
 * effect from the next call on. Until another is installed, a recorder logs the requests and
 * answers from queues filled beforehand.
 */
#include "platform/dialogs.h"

#include <mutex>

namespace platform {

namespace {

const std::string program_caption = "VelmoraFree";

struct installed_dialogs {
    std::mutex mutex;
    std::unique_ptr<dialogs> current = std::make_unique<recording_dialogs>();
};

installed_dialogs& installed()
{
    static installed_dialogs holder;
    return holder;
}

} // namespace

// The lock covers the lookup, not the use of the reference: an implementation swapped out must
// stay alive until calls already running on it return.
dialogs& current_dialogs()
{
    auto& holder = installed();
    std::lock_guard lock(holder.mutex);
    return *holder.current;
}

std::unique_ptr<dialogs> install_dialogs(std::unique_ptr<dialogs> d)
{
    auto& holder = installed();
    // Null becomes a recorder, so current is never null and current_dialogs can dereference it
    // unchecked.
    if (!d)
        d = std::make_unique<recording_dialogs>();
    std::lock_guard lock(holder.mutex);
    std::swap(holder.current, d);
    return d;
}

void show_message(const std::string& text)
{
    current_dialogs().show_message(message_kind::information, program_caption, text);
}

void show_error(const std::string& text)
{
    current_dialogs().show_message(message_kind::error, program_caption, text);
}

bool ask_yes_no(const std::string& text)
{
    return current_dialogs().ask_yes_no(program_caption, text);
}

void post_message(const std::string& text)
{
    current_dialogs().post_message(message_kind::information, program_caption, text);
}

void recording_dialogs::show_message(message_kind kind, const std::string& caption,
                                     const std::string& text)
{
    std::lock_guard lock(mutex_);
    messages.push_back({kind, caption, text});
}

void recording_dialogs::post_message(message_kind kind, const std::string& caption,
                                     const std::string& text)
{
    std::lock_guard lock(mutex_);
    // The trailing true sets posted; the kind stays as passed, so only that flag marks a posted
    // message.
    messages.push_back({kind, caption, text, true});
}

bool recording_dialogs::ask_yes_no(const std::string& caption, const std::string& text)
{
    std::lock_guard lock(mutex_);
    // Recorded before the queue is checked, so an unanswered question still shows up in messages.
    messages.push_back({message_kind::question, caption, text});
    if (yes_no_answers.empty())
        return false;
    const bool answer = yes_no_answers.front();
    yes_no_answers.pop_front();
    return answer;
}

// Call with mutex_ held; locking it again here would deadlock. Open and save requests draw from
// the same queue, in call order.
std::string recording_dialogs::next_file_answer()
{
    if (file_answers.empty())
        return {};
    std::string answer = std::move(file_answers.front());
    file_answers.pop_front();
    return answer;
}

std::string recording_dialogs::open_file(const std::string& caption, const std::string& folder,
                                         const std::string& filter)
{
    std::lock_guard lock(mutex_);
    file_requests.push_back({false, caption, folder, filter});
    return next_file_answer();
}

std::string recording_dialogs::save_file(const std::string& caption, const std::string& folder,
                                         const std::string& filter)
{
    std::lock_guard lock(mutex_);
    file_requests.push_back({true, caption, folder, filter});
    return next_file_answer();
}

} // namespace platform

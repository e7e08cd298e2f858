#include "archive/share_file_writes.h"

#include <cerrno>
#include <utility>

#include "platform/files.h"

namespace {

thread_local share_file_writes* writes_of_thread = nullptr;

// A copy of years of ticks takes seconds to reach the disk: a look between two pieces.
constexpr std::size_t piece_bytes = std::size_t{4} << 20;

} // namespace

struct share_file_writes::copy {
    explicit copy(const std::string& path) : file(path), path(path) {}
    platform::replacement_file file;
    std::string path;
};

share_file_writes::share_file_writes(stop_question stop_asked) : stop_asked_(std::move(stop_asked))
{
}

share_file_writes::~share_file_writes() = default;

bool share_file_writes::stop_heard(const file_write_step& step)
{
    if (!stopped_ && stop_asked_ && stop_asked_(step)) {
        stopped_ = true;
        // The copies go at once: the files stay as they were.
        copies_.clear();
    }
    return stopped_;
}

bool share_file_writes::write(const std::string& path, std::string_view text)
{
    if (stop_heard({file_write_look::copy, 0, text.size()})) {
        errno = 0;
        return false;
    }
    auto made = std::make_unique<copy>(path);
    bool wrote = made->file.ok();
    for (std::size_t at = 0; wrote && at < text.size(); at += piece_bytes) {
        if (at > 0 && stop_heard({file_write_look::copy, at, text.size()})) {
            errno = 0;
            return false;
        }
        wrote = made->file.write(text.substr(at, piece_bytes));
    }
    if (!wrote || !made->file.flush()) {
        if (errno == 0)
            errno = made->file.error();
        return false;
    }
    copies_.push_back(std::move(made));
    return true;
}

bool share_file_writes::commit(const std::function<bool()>& before, std::vector<failure>* failed)
{
    const file_write_step last{file_write_look::commit, 0, copies_.size()};
    if (stop_heard(last))
        return false;
    if (before && (!before() || stop_heard(last)))
        return false;
    for (const auto& made : copies_)
        if (!made->file.commit() && failed != nullptr)
            failed->push_back({made->path, made->file.error()});
    copies_.clear();
    return true;
}

share_file_writes::held_here::held_here(share_file_writes& writes) : previous_(writes_of_thread)
{
    writes_of_thread = &writes;
}

share_file_writes::held_here::~held_here()
{
    writes_of_thread = previous_;
}

share_file_writes* share_file_writes::of_this_thread()
{
    return writes_of_thread;
}

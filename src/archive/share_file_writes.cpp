/*
 * Gathers new file contents as temporary copies and renames them over their files in one go. write
 * makes a copy in one call, start_copy and its piece_copy build one over several, and adopt takes
 * a file made elsewhere; all of them add to copies_, which commit works through. They share
 * stop_heard, whose first yes sets stopped_ for good and empties copies_. A stop is answered with
 * errno 0, so a caller can tell it from a write that failed.
 */
#include "archive/share_file_writes.h"

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <mutex>
#include <utility>

#include "platform/files.h"

namespace {

// A copy of years of ticks takes seconds to reach the disk: a look between two pieces.
constexpr std::size_t piece_bytes = std::size_t{4} << 20;

std::mutex look_hook_mutex;
std::function<void(const file_write_step&)> look_hook;

void tell_look_hook(const file_write_step& step)
{
    std::function<void(const file_write_step&)> hook;
    {
        // The hook is copied under the mutex and called after its release, so a hook may itself
        // call set_look_hook without a deadlock.
        std::lock_guard guard(look_hook_mutex);
        hook = look_hook;
    }
    if (hook)
        hook(step);
}

} // namespace

// A copy written here (`file`), or one made elsewhere and adopted (`adopted`, its path).
struct share_file_writes::copy {
    explicit copy(const std::string& path)
        : file(std::make_unique<platform::replacement_file>(path)), path(path)
    {
    }
    copy(const std::string& path, std::string temporary)
        : path(path), adopted(std::move(temporary)), whole(true)
    {
    }
    ~copy()
    {
        // put_in_place clears the name once the rename is done, so a name still here is a
        // temporary file nobody took.
        if (!adopted.empty())
            std::remove(adopted.c_str());
    }
    copy(const copy&) = delete;
    copy& operator=(const copy&) = delete;

    // Renames the copy over its file; false, error() saying why, when that fails (the copy
    // then goes).
    bool put_in_place()
    {
        if (file)
            return file->commit();
        // The mode is set before the rename, so the file does not stand at its path with the
        // temporary's mode even for a moment.
        if (!platform::give_replaced_mode(adopted, path) ||
            std::rename(adopted.c_str(), path.c_str()) != 0) {
            // Kept at once: removing the temporary later may change errno.
            adopted_error = errno;
            return false;
        }
        adopted.clear();
        return true;
    }
    int error() const { return file ? file->error() : adopted_error; }

    std::unique_ptr<platform::replacement_file> file;
    std::string path;
    std::string adopted;
    bool whole = false;  // flushed to the disk, ready to take its file's place
    int counted = 0;     // what the command counts of the file
    int adopted_error = 0;
};

share_file_writes::share_file_writes(stop_question stop_asked) : stop_asked_(std::move(stop_asked))
{
}

share_file_writes::~share_file_writes() = default;

void share_file_writes::set_look_hook(std::function<void(const file_write_step& step)> hook)
{
    std::lock_guard guard(look_hook_mutex);
    look_hook = std::move(hook);
}

bool share_file_writes::stop_heard(const file_write_step& step)
{
    // Once a stop is heard neither the hook nor the question is called again, so a later no cannot
    // take it back.
    if (stopped_)
        return true;
    tell_look_hook(step);
    if (stop_asked_ && stop_asked_(step)) {
        stopped_ = true;
        // The copies go at once: the files stay as they were.
        copies_.clear();
    }
    return stopped_;
}

bool share_file_writes::write_piece(copy& made, std::string_view piece, std::size_t at,
                                    std::size_t all)
{
    // A piece at 0 has had its look from the caller. When the copy belongs to a piece_copy it
    // lives in copies_, which a stop heard here empties: `made` must not be touched after a yes.
    if (at > 0 && stop_heard({file_write_look::copy, at, all})) {
        errno = 0;
        return false;
    }
    if (!made.file->write(piece)) {
        errno = made.file->error();
        return false;
    }
    return true;
}

bool share_file_writes::write(const std::string& path, std::string_view text, int counted)
{
    if (stop_heard({file_write_look::copy, 0, text.size()})) {
        errno = 0;
        return false;
    }
    auto made = std::make_unique<copy>(path);
    bool wrote = made->file->ok();
    // A text of 10 MiB goes out as pieces at 0, 4 and 8 MiB, the last of 2 MiB, with a look before
    // each. An empty text skips the loop and still becomes an empty copy.
    for (std::size_t at = 0; wrote && at < text.size(); at += piece_bytes)
        wrote = write_piece(*made, text.substr(at, piece_bytes), at, text.size());
    if (stopped_) {
        errno = 0;
        return false;
    }
    if (!wrote || !made->file->flush()) {
        if (errno == 0)
            errno = made->file->error();
        return false;
    }
    // The copy joins the list only now, so a failed write leaves no unfinished copy to block
    // commit.
    made->whole = true;
    made->counted = counted;
    copies_.push_back(std::move(made));
    return true;
}

share_file_writes::piece_copy* share_file_writes::start_copy(const std::string& path)
{
    if (stop_heard({file_write_look::copy, 0, 0})) {
        errno = 0;
        return nullptr;
    }
    auto made = std::make_unique<copy>(path);
    if (!made->file->ok()) {
        errno = made->file->error();
        return nullptr;
    }
    // Unlike in write, the copy joins the list before it is whole: until finish succeeds, commit
    // renames nothing.
    copies_.push_back(std::move(made));
    piece_copies_.push_back(
        std::unique_ptr<piece_copy>(new piece_copy(*this, copies_.size() - 1)));
    return piece_copies_.back().get();
}

bool share_file_writes::piece_copy::write(std::string_view piece)
{
    // A stop empties copies_, so the index is checked before it is used; the caller's piece_copy
    // itself is still there to answer false.
    if (writes_.stopped_ || index_ >= writes_.copies_.size()) {
        errno = 0;
        return false;
    }
    copy& made = *writes_.copies_[index_];
    // The first piece goes without a look: start_copy took one.
    const bool wrote = writes_.write_piece(made, piece, written_, 0);
    written_ += piece.size();
    return wrote;
}

bool share_file_writes::piece_copy::finish()
{
    if (writes_.stopped_ || index_ >= writes_.copies_.size()) {
        errno = 0;
        return false;
    }
    copy& made = *writes_.copies_[index_];
    if (!made.file->flush()) {
        errno = made.file->error();
        return false;
    }
    // `counted` stays 0 for a copy made in pieces, so it adds nothing to the commit's count.
    made.whole = true;
    return true;
}

bool share_file_writes::adopt(const std::string& path, const std::string& temporary)
{
    // Made before the look, so that after a stop its destructor removes the temporary file.
    auto made = std::make_unique<copy>(path, temporary);
    if (stop_heard({file_write_look::copy, 0, 0})) {
        errno = 0;
        return false;
    }
    copies_.push_back(std::move(made));
    return true;
}

share_file_writes::commit_result share_file_writes::commit(const std::function<bool()>& before)
{
    commit_result result;
    const file_write_step last{file_write_look::commit, 0, copies_.size()};
    // An early return hands back the default result, which reads as false with renamed() false and
    // no failed file.
    if (stop_heard(last))
        return result;
    // A copy left unfinished (its writer failed): the command puts nothing in place.
    if (std::any_of(copies_.begin(), copies_.end(), [](const auto& made) { return !made->whole; }))
        return result;
    // When `before` refuses, the copies stay in the list until these writes end.
    if (before && (!before() || stop_heard(last)))
        return result;
    result.renamed_ = true;
    // A failed rename does not hold up the rest or undo those done: with counts 3 and 4 and the
    // second failing, counted() is 3 and failed() names one file. With no copies at all the commit
    // succeeds.
    for (const auto& made : copies_) {
        if (made->put_in_place())
            result.counted_ += made->counted;
        else
            result.failed_.push_back({made->path, made->error()});
    }
    copies_.clear();
    // The piece_copy objects go as well, so a pointer from start_copy must not be used after this.
    piece_copies_.clear();
    return result;
}

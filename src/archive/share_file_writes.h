#pragma once
// The one way a command writes a share's files, hearing a stop up to the renames: each new
// text goes to a temporary copy beside its file, written in pieces with a look for a stop
// before each and flushed to the disk; the copies take their files' places together in
// commit(), right after its last look. A stop heard at any look, or an end without commit(),
// removes the copies and leaves every file as it was; once commit() is past its last look,
// every copy is renamed over its file (one whose rename fails leaves its file as it was).
//
// A file whose new text is made from its old one (a day file that capture appends to) must be
// read and renamed under its folder's lock held throughout, so a tick appended meanwhile is
// never lost by the rename: the caller holds it.
//
// Every command that rewrites a share's archive files makes one of these and hands it to each
// function that writes for it (archive_upkeep's rewrite_archive_file and the writers built on
// it, the time-series and end-of-day writers): nothing of the command reaches a file but
// through it, whoever calls.
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform {
class replacement_file;
}

// Where a look for a stop is taken: while a new text is made (done of all its points), while
// its copy is written (done of all its bytes), or in commit() before the renames.
enum class file_write_look { text, copy, commit };
struct file_write_step {
    file_write_look look = file_write_look::copy;
    std::size_t done = 0;
    std::size_t all = 0;
};

class share_file_writes {
public:
    using stop_question = std::function<bool(const file_write_step& step)>;
    explicit share_file_writes(stop_question stop_asked);
    ~share_file_writes();
    share_file_writes(const share_file_writes&) = delete;
    share_file_writes& operator=(const share_file_writes&) = delete;

    // A look for a stop at the caller's own step (a text made, a file read); once heard it
    // stays heard.
    bool stop_heard(const file_write_step& step = {});
    bool stopped() const { return stopped_; }

    // `text` as the new content of `path`, written to its copy. False when a stop was heard
    // before or while it was written (errno 0) or the copy could not be written (errno says
    // why); the file then stays as it was. `counted` is what the command counts of this file
    // (the rows it removes or writes), which commit_result::counted() adds up for the copies
    // that took their places.
    bool write(const std::string& path, std::string_view text, int counted = 0);
    bool empty() const { return copies_.empty(); }

    // A file whose copy could not take its place, and the errno of the rename.
    struct failure {
        std::string path;
        int error = 0;
    };
    // What commit() did. True only when every copy took its file's place: a rename that
    // failed makes it false, so no caller can take that file for written; failed() names each
    // such file. renamed() tells a commit that reached the renames (the files not named in
    // failed() took their places) from one that renamed nothing (a stop, `before` refused, a
    // copy unfinished).
    class [[nodiscard]] commit_result {
    public:
        explicit operator bool() const { return renamed_ && failed_.empty(); }
        bool renamed() const { return renamed_; }
        const std::vector<failure>& failed() const { return failed_; }
        // What the command counted of the files now in place (write's `counted`).
        int counted() const { return counted_; }

    private:
        friend class share_file_writes;
        bool renamed_ = false;
        std::vector<failure> failed_;
        int counted_ = 0;
    };
    // The last look for a stop, then `before` when given (an old file kept aside), then a look
    // again, as `before` may take a while, then the renames. Nothing is renamed when a stop
    // was heard or `before` answered false.
    commit_result commit(const std::function<bool()>& before = {});

    // A copy written piece by piece, for a text too long to make whole first (a history of
    // hundreds of megabytes): each piece after the first is preceded by a look for a stop.
    // It joins the copies that commit() renames once finish() has flushed it whole; one left
    // unfinished is removed with the rest, and commit() then renames nothing.
    class piece_copy {
    public:
        // False once a stop was heard (errno 0) or a write failed (errno says why).
        bool write(std::string_view piece);
        bool finish();

    private:
        friend class share_file_writes;
        piece_copy(share_file_writes& writes, std::size_t index) : writes_(writes), index_(index) {}
        share_file_writes& writes_;
        std::size_t index_;
        std::size_t written_ = 0;
    };
    // Starts the copy of `path`; null when a stop was heard (errno 0) or it could not be made
    // (errno says why). It lives as long as these writes.
    piece_copy* start_copy(const std::string& path);

    // A file made whole elsewhere (a download its client wrote into a temporary file beside
    // `path`) taken as the copy of `path`, after a look for a stop: it takes the file's place
    // in commit() with the others, with the mode of the file it replaces, and goes with them
    // when a stop is heard or these writes end without commit(). False after a stop (the
    // temporary file removed).
    bool adopt(const std::string& path, const std::string& temporary);

    // A test's look at every look for a stop, on the command's thread, with the locks the
    // command holds (it must not wait on them): `hook` is told each step before the stop
    // question is asked. An empty hook ends the look.
    static void set_look_hook(std::function<void(const file_write_step& step)> hook);

private:
    struct copy;
    bool write_piece(copy& made, std::string_view piece, std::size_t at, std::size_t all);
    stop_question stop_asked_;
    bool stopped_ = false;
    std::vector<std::unique_ptr<copy>> copies_;
    std::vector<std::unique_ptr<piece_copy>> piece_copies_;
};

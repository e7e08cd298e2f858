#pragma once
// Writing files: the one write loop, appends, and the atomic replace that every rewrite of
// the user's work and of the archive goes through.
//
// Every function here that answers false leaves in errno the reason of the system call that
// failed ("No space left on device", "Permission denied"), whatever it cleaned up after it
// (closing the file, removing a temporary one). A caller that tells the user takes errno at
// once, before any other call (a log line) can change it, and words it with system_reason.
#include <atomic>
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace platform {

// The system's words for an errno value ("No space left on device"); "unknown reason" for 0,
// when no call said why.
std::string system_reason(int error);

// Writes the whole content to the descriptor, going on after an interruption by a signal;
// false on any other failure.
bool write_all(int fd, std::string_view content);

// Appends the content to the file, creating it with the mode (under the umask) when missing.
// False when the file cannot be opened or the content not wholly written.
bool append_to_file(const std::string& path, std::string_view content, unsigned mode = 0666);

// The temporary files of a replace are named "<file name>.velmora-<process id>-<n>.tmp", beside
// the file: recognisably this program's own, and each naming the process that writes it.
std::string own_temporary_path(const std::string& path);
// Whether a file name (no folder) is such a temporary file's, in any of its forms (see
// own_temporary_name); its writer's process id then goes to `process_id`.
bool is_own_temporary_name(std::string_view name, long* process_id = nullptr);

// What the name of one of the program's temporary files says. A replace that exchanges two
// files' names first gives its new file a name carrying that file's inode number: a file found
// under such a name with another inode is the one the exchange took out of the file's place,
// another program's bytes. A file taken out that another process still held open to write
// waits under a name carrying a mark of the bytes it held then (content_mark), so that a later
// look, in this run or the next, sees whether anything was written into it since.
struct own_temporary_name {
    enum class kind { plain, exchanged, taken_out };
    kind form = kind::plain;
    long process_id = 0;
    std::string file;  // the name of the file it was made beside, before the marker
    unsigned long long inode = 0;  // exchanged: the inode its new file had
    unsigned long long mark = 0;   // taken_out: the mark of what it held when taken out
};
bool read_own_temporary_name(std::string_view name, own_temporary_name& read);
// A mark of the bytes, the same in every run and build (64-bit FNV-1a).
unsigned long long content_mark(std::string_view bytes);

// Removes this program's temporary files that a process which ended without finishing its
// write left behind (a kill, a crash, a lost power): files of the folder (and of its
// subfolders when `recursive`, links to folders not followed) named as own_temporary_path
// names them, whose writer no longer runs. A temporary file of a running process (this one, a
// page exporter, another copy of the program that shares a folder) is never touched. Files
// whose names merely look alike stay. Only the program's own bytes are removed: a file an
// exchange took out of its place (the writer killed right after the exchange) and a file taken
// out that was written into since are kept as outside copies beside the file they stood for
// ("<file>.outside.bak", ...) and named in `kept_aside`; one taken out that a process still
// holds open to write stays for a later start. Stops early when `stop` becomes true.
struct leftover_sweep_result {
    std::size_t removed = 0;
    std::size_t folders = 0;  // folders looked through
    std::vector<std::string> kept_aside;
};
leftover_sweep_result remove_leftover_temporary_files(const std::string& folder, bool recursive,
                                                      const std::atomic<bool>* stop = nullptr);

// Keeps `bytes`, the content a file had when it was read with losses, in a free name beside
// it ("<file>.bak", else "<file>.<n>.bak"), so that a later rewrite with less loses nothing.
// The name never ends as the file does, so the copy is not read as a file of its own kind.
// A copy beside it that holds the same bytes already is kept in its place.
// The copy's path, or "" when it could not be written.
std::string keep_copy_aside(const std::string& path, std::string_view bytes);
// The last of the copies keep_copy_aside has kept beside the file; "" when there is none.
std::string newest_copy_aside(const std::string& path);

// Keeps the file as it stands now under a free name beside it, named as keep_copy_aside names
// its copies, before a command replaces it whole: a second name for the same bytes (a hard
// link; a copy where the file system has none), so that it costs no time however large the
// file. The kept file's path; "" when the file does not exist or could not be kept (errno
// says why).
std::string keep_file_aside(const std::string& path);

// Copies the file `from` to `to` as replace_file_contents writes: into a temporary file beside
// `to`, renamed over it only once whole and flushed to the disk, so that a copy that fails (a
// full disk) leaves nothing at `to` that was not there. False, errno saying why, when `from`
// cannot be read or the copy not written.
bool copy_file_whole(const std::string& from, const std::string& to);

// Gives the new file `temporary`, about to take `path`'s place, the mode `path` has, or for a
// new file the mode a file made with 0666 under the process's umask has (a temporary file
// made by mkstemp is the owner's alone). False when the mode could not be set.
bool give_replaced_mode(const std::string& temporary, const std::string& path);

// Replaces the file's content: the text goes to a temporary file in the same folder, flushed
// to the disk, which is then renamed over the file, so a failed write leaves the old file as
// it was. False when the temporary file cannot be written or renamed (it is then removed).
// The file keeps its permission bits. A device or pipe is written in place (see
// replacement_file).
bool replace_file_contents(const std::string& path, std::string_view content);

// Where a file stands and when it was last written, as one look at it found it: enough to see
// that it changed, no copy of what it holds.
struct file_state {
    unsigned long long device = 0;
    unsigned long long inode = 0;
    unsigned long long size = 0;
    long long modified_ns = 0;
    // The time of its last change of any kind: a write, a rename, a new link or mode.
    long long changed_ns = 0;
    // The clock when the look was taken.
    long long looked_ns = 0;
    // The clock the file system stamps its files with, read just before the look, where that
    // is this machine's own (a local file system) and the file was written shortly before;
    // 0 otherwise (a network file system stamps with its server's clock).
    long long stamp_clock_ns = 0;
    // The same place, size and time (when it was looked at aside).
    bool same_as(const file_state& other) const
    {
        return device == other.device && inode == other.inode && size == other.size &&
               modified_ns == other.modified_ns;
    }
    // The same place, size and both times: nothing touched the file between the two looks.
    bool steady_with(const file_state& other) const
    {
        return same_as(other) && changed_ns == other.changed_ns;
    }
    // Written so shortly before the look that a write after it may leave the same time: the
    // system stamps a file with a clock that moves in ticks of some milliseconds, and a write
    // in place keeps the place and often the size. Only the bytes tell then. A look taken once
    // the file system's own clock had moved past the file's time is not: any later write
    // stamps a later time. Where that clock cannot be read, a look taken 2 s after the file's
    // time is not, well over the coarsest tick.
    bool racy() const;
    // Written or changed within `span_ns` before the look.
    bool changed_within(long long span_ns) const;
};
// The file's state now; false (errno saying why) when it cannot be looked at. One stat, to be
// compared with a state kept: the file system's clock is not read, so it is racy for 2 s
// after the file's time (the states a caller keeps come with the bytes or with the write).
bool look_at_file(const std::string& path, file_state& state);
// Reads the whole file through one descriptor, its state taken from that descriptor before the
// first byte is read: a file written again during or after the read then differs from the state
// kept with these bytes, so a change is never taken for what was read. False when the file
// cannot be opened or read (errno says why).
bool read_file_and_state(const std::string& path, std::string& bytes, file_state& state);

// How read_file_when_still found the file.
enum class still_reading {
    failed,         // it could not be read (errno says why)
    whole,          // `whole` took the bytes
    cut,            // `whole` refused them, the file standing still: it holds them as they are
    cut_while_open, // the same, but a process held it open to write while it was awaited (a
                    // writer stopped in the middle, or an editor keeping its file open)
    being_written,  // `whole` refused them while the file kept changing, to the end of the bound
};
// Reads the file as read_file_and_state does, for a reader that can tell a whole file of its
// kind from a cut one: `whole` is asked of each reading, and its answer for the last reading is
// the one in force. A reading it refuses, of a file written moments before or while it was
// read, may be of a file another program is still writing (truncated and written in pieces):
// it is read again once the file stands still (its size and times steady across the read and
// a short settle, and no process holding it open to write unless it was last written a while
// ago), for at most a bound of some seconds.
still_reading read_file_when_still(const std::string& path, std::string& bytes,
                                   file_state& state,
                                   const std::function<bool(std::string_view bytes)>& whole);

// Whether a process, this one among them, holds the file open to write. Looked up among the
// descriptors of the processes this user may see (/proc); a process of another user, or a file
// written only through a memory mapping, is not known.
bool open_to_write(const std::string& path);

// Where a write of `path` lands: the file a symbolic link there points to (through every link
// of a chain), or `path` itself. Every replace below writes there, beside the link's target,
// so that a link stays a link.
std::string written_path(const std::string& path);

// A file a replace took out of its file's place while another process still held it open to
// write, holding what the replace's caller had read there: its writes would go to a file with
// no name, so it waits beside the file under a name of the program's own (own_temporary_name's
// taken_out) until nobody writes it any more.
class taken_out_files {
public:
    // An outside copy made of one of them: written into since it was taken out.
    struct kept {
        std::string path;
        // A process still holds it open to write: what it writes next goes there as well.
        bool still_open = false;
    };
    taken_out_files() = default;
    taken_out_files(const taken_out_files&) = delete;
    taken_out_files& operator=(const taken_out_files&) = delete;

    void add(std::string held, std::string file, const file_state& state, unsigned long long mark);
    bool empty() const { return held_.empty(); }
    // Looks at each again: one written into since it was taken out becomes an outside copy
    // ("<file>.outside.bak", ...), for the caller to say; one that holds what it held and that
    // no process holds open to write any more is removed; the rest wait for the next look.
    // Those left when the owner goes are the next start's sweep's to settle.
    std::vector<kept> look_again();

private:
    struct entry {
        std::string held;
        std::string file;
        file_state state;
        unsigned long long mark = 0;
    };
    std::vector<entry> held_;
};

// What replace_file_as_read did.
struct guarded_replace {
    // The content is in the file's place.
    bool written = false;
    // The file was gone, or held what the caller had not read where that could be seen before
    // the replacement: it stands as it was, and the content was not written.
    bool changed = false;
    // The errno of the step that failed when neither of the above.
    int error = 0;
    // Where the file the content replaced lies when that file was not what the caller last read
    // or wrote there (another program wrote it in the moment before the replacement):
    // "<file>.outside.bak", else "<file>.outside.<n>.bak"; "" when it was.
    std::string kept_aside;
    // A process still holds the file kept aside open to write.
    bool kept_aside_open = false;
    // The new file's state, when written.
    file_state state;
};
// Replaces the content of a file another program may write at any moment (a file its user
// edits by hand) without ever losing what that program wrote: the content goes to a temporary
// file beside it, flushed to the disk, and the two change places in one step, so that no write
// made after the caller's last look is written over unseen. The file is read just before
// (`changed`, nothing written, when `as_read` does not know its bytes: what the caller last
// read or wrote there), and the file taken out is read after: it is kept aside under a free
// name (`kept_aside`), for the caller to say where, when `as_read` does not know it; when it
// does, it is removed unless a process still holds it open to write, and then it goes to
// `taken_out` until nobody does. A file that is gone is not made again (`changed`). Where the
// file system cannot exchange two names (NFS), the file is held by a second name and read
// before the content is renamed over it (`changed`, nothing written, when it is not as read)
// and after: a write into it in the moment between is kept aside, and only a file another
// program renames into the place in that moment is not seen. A symbolic link is followed: its
// target is replaced. A file that is no plain file (a device) is written as
// replace_file_contents writes it.
guarded_replace replace_file_as_read(const std::string& path, std::string_view content,
                                     const std::function<bool(std::string_view bytes)>& as_read,
                                     taken_out_files& taken_out);
// A test's hand in the moment between replace_file_as_read's last look at the file and the
// swap: `hook` is called there with the file's path, on the replacing thread, so that what it
// writes into the file is what another program writes in that moment. An empty hook ends it.
void set_replace_moment_hook(std::function<void(const std::string& path)> hook);

// Makes a new file with the content, written and flushed beside it as replace_file_contents
// writes, but never over a file: one that another program makes at `path` meanwhile stays as
// it made it, and the answer is false with errno EEXIST. False, errno saying why, when the
// content cannot be written (nothing is left behind then).
bool create_file_contents(const std::string& path, std::string_view content);

// Why the existing file cannot be replaced as replace_file_contents replaces it; "" when it
// can. A file or folder without any write permission bit counts as one its user keeps from
// being written, whoever runs the program (root writes into it all the same); a file the
// system refuses to write (immutable, on a read-only file system) or a folder in which no
// file can be made (a temporary file is made there and removed at once) cannot be replaced.
// A full disk is not foreseen here.
std::string replace_refusal(const std::string& path);

// Why no file can be made at `path` (a file of a folder) now, by the same rules for its folder:
// a folder without any write permission bit, one that cannot be reached, or one in which the
// system makes no file (a temporary file is made there and removed at once); "" when one can.
std::string new_file_refusal(const std::string& path);

// The same replace for content written piece by piece: the pieces go to a temporary file in
// the file's folder, and only commit() puts it in the file's place (a symbolic link's target's
// folder and place: the link stays). Destroyed without a
// commit (a failed or stopped write), it removes the temporary file and the old file stays
// as it was. A target that is a device (/dev/full, a terminal) is written in place instead:
// no rename ever puts a plain file where a device was.
class replacement_file {
public:
    // Opens the temporary file beside `path`, with the permission bits of the file it
    // replaces when there is one; ok() says whether it could be made.
    explicit replacement_file(std::string path);
    ~replacement_file();
    replacement_file(const replacement_file&) = delete;
    replacement_file& operator=(const replacement_file&) = delete;

    bool ok() const { return fd_ >= 0 && !failed_; }
    // The errno of the call that failed (opening, a write, the flush, the rename); 0 while
    // none has.
    int error() const { return error_; }
    // Adds the piece; false once any write has failed.
    bool write(std::string_view piece);
    // Flushes the file to the disk and closes it, ready to be renamed; false (the temporary
    // file removed) when that fails or a write failed before. commit() does it when not done.
    bool flush();
    // Flushes the file to the disk and renames it over the file, which keeps the mode it had;
    // false (the temporary file removed) when that fails or a write failed before.
    bool commit();

private:
    void discard();

    const std::string path_;
    std::string temp_;
    int fd_ = -1;
    bool flushed_ = false;
    bool failed_ = false;
    int error_ = 0;
    bool in_place_ = false;  // the target is a device or pipe, written where it is
};

} // namespace platform

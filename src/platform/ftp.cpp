/*
 * Fetches one remote file into a local one through libcurl and raises ftp_error with the step that
 * failed. download() checks the names, opens the local file and hands a session on its stack to
 * libcurl as the user pointer of three callbacks. These write the data, watch for an abort or a
 * stall, and read the server's replies to learn how far the login and the folder change got. After
 * the transfer the handle is closed first, because its logout still calls into the session; then
 * the file is closed, and a stall, a libcurl error and a close error are judged in that order.
 */
#include "platform/ftp.h"

#include <cerrno>
#include <cstdio>
#include <memory>
#include <mutex>
#include <string_view>

#include <curl/curl.h>

#include "platform/files.h"
#include "platform/network_library.h"

namespace platform {

namespace {

// A slash would add a folder level and a line break would end an FTP command early. So "", "..",
// "a/b" and "a\b" are refused, while "a..b" passes.
bool is_path_part(const std::string& part)
{
    return !part.empty() && part != "." && part != ".." &&
           part.find_first_of("/\\\r\n") == std::string::npos;
}

void replace_all(std::string& text, const std::string& what, std::string_view with)
{
    // An empty string is found at every position, so the loop below would insert text without end.
    if (what.empty())
        return;
    // The search resumes behind the inserted text. Replacing "*" by "****" would otherwise find
    // its own output again and never finish.
    for (std::size_t at = text.find(what); at != std::string::npos;
         at = text.find(what, at + with.size()))
        text.replace(at, what.size(), with);
}

// Percent-encodes one path part, so "a b" becomes "a%20b" and a "#" or "%" in a name stays part of
// the name. The buffer belongs to libcurl and has to go back through curl_free, which the
// unique_ptr also does when copying the string throws.
std::string escaped(CURL* handle, const std::string& part)
{
    std::unique_ptr<char, decltype(&curl_free)> text(
        curl_easy_escape(handle, part.c_str(), static_cast<int>(part.size())), &curl_free);
    if (!text)
        throw ftp_error("FTP: out of memory", ftp_step::connect, CURLE_OUT_OF_MEMORY);
    return text.get();
}

// The state of one download, shared by the callbacks and by the code that judges the result. It
// owns none of what its pointers refer to; all of that must outlive the curl handle.
struct session {
    const ftp_account* account = nullptr;
    std::FILE* file = nullptr;
    const std::atomic<bool>* abort = nullptr;
    bool write_failed = false;
    int write_error = 0;  // errno of the local write that failed
    bool logged_in = false;
    bool changed_dir = false;
    std::function<void(const std::string&)>* on_status = nullptr;
    std::function<void(std::uint64_t, std::uint64_t)>* on_received = nullptr;
    std::string pending;  // a reply line not yet ended
    transfer_stall_watch stall;
    std::uint64_t received = 0;
    std::uint64_t total = 0;  // the file's size as the server told it, 0 when it did not

    // Cuts the line end and drops a line that is empty after that. The account must be set by
    // then, since its credentials are what gets hidden.
    void report(std::string_view text)
    {
        if (!on_status || !*on_status)
            return;
        std::string line(text);
        while (!line.empty() && (line.back() == '\n' || line.back() == '\r'))
            line.pop_back();
        if (line.empty())
            return;
        (*on_status)(scrub_credentials(std::move(line), account->user, account->password));
    }

    // The flags are set but not cleared during a session, so they keep the furthest stage reached
    // for step_of. A 250 that comes before any 230 changes nothing.
    void note_reply(std::string_view reply)
    {
        // "230" after the password: logged in; "250" after CWD: in the folder.
        if (reply.substr(0, 3) == "230")
            logged_in = true;
        if (logged_in && reply.substr(0, 3) == "250")
            changed_dir = true;
    }

    static size_t on_data(char* data, size_t size, size_t count, void* user)
    {
        auto& s = *static_cast<session*>(user);
        const size_t bytes = size * count;
        // errno is saved at once, before another call can overwrite it. Returning 0 for a
        // non-empty block makes libcurl stop with CURLE_WRITE_ERROR, and write_failed then marks
        // the local file as the cause.
        if (std::fwrite(data, 1, bytes, s.file) != bytes) {
            s.write_failed = true;
            s.write_error = errno;
            return 0;
        }
        s.received += bytes;
        return bytes;
    }

    // Any non-zero return ends the transfer with CURLE_ABORTED_BY_CALLBACK, for an abort and a
    // stall alike; download() tells them apart by stall.fired(). libcurl also calls this when
    // nothing new has come in, so on_received may see the same count again.
    static int on_progress(void* user, curl_off_t total, curl_off_t now, curl_off_t, curl_off_t)
    {
        auto& s = *static_cast<session*>(user);
        if (s.abort->load())
            return 1;
        if (total > 0)
            s.total = static_cast<std::uint64_t>(total);
        if (s.stall.stalled(static_cast<std::uint64_t>(now)))
            return 1;
        if (now > 0 && s.on_received && *s.on_received)
            (*s.on_received)(static_cast<std::uint64_t>(now),
                             static_cast<std::uint64_t>(total > 0 ? total : 0));
        return 0;
    }

    static int on_debug(CURL*, curl_infotype type, char* data, size_t size, void* user)
    {
        auto& s = *static_cast<session*>(user);
        // The remaining types carry the transferred bytes themselves, which don't belong in a
        // status report.
        if (type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT && type != CURLINFO_TEXT)
            return 0;
        std::string_view text(data, size);
        // Replies come in pieces of whole lines; keep each line apart in the report.
        std::size_t start = 0;
        // For "220 a\r\n220 b\r\n" start goes 0, 7, 14 and two lines are reported. A last piece
        // without a line break is reported as it stands.
        while (start < text.size()) {
            std::size_t end = text.find('\n', start);
            const std::string_view line =
                text.substr(start, end == std::string_view::npos ? std::string_view::npos
                                                                 : end - start + 1);
            if (type == CURLINFO_HEADER_IN) {
                // A reply on the control connection adds nothing to the byte count, so the stall
                // watch has to be told of it here.
                s.stall.moved();
                s.note_reply(line);
            }
            s.report(line);
            if (end == std::string_view::npos)
                break;
            start = end + 1;
        }
        return 0;
    }
};

ftp_step step_of(CURLcode code, const session& s)
{
    switch (code) {
    case CURLE_ABORTED_BY_CALLBACK:
        return ftp_step::aborted;
    case CURLE_LOGIN_DENIED:
        return ftp_step::login;
    case CURLE_WRITE_ERROR:
        return s.write_failed ? ftp_step::write_local : ftp_step::download;
    case CURLE_COULDNT_RESOLVE_HOST:
    case CURLE_COULDNT_CONNECT:
    case CURLE_WEIRD_SERVER_REPLY:
        return ftp_step::connect;
    default:
        break;
    }
    // The other codes don't settle the stage, so the replies seen decide. A failure after 230 but
    // before 250 gives change_dir; after both it gives download.
    if (!s.logged_in)
        return ftp_step::connect;
    if (!s.changed_dir)
        return ftp_step::change_dir;
    return ftp_step::download;
}

} // namespace

std::string scrub_credentials(std::string text, const std::string& user,
                              const std::string& password)
{
    if (text.compare(0, 5, "PASS ") == 0)
        text = "PASS ****";
    // The password goes first because it may contain the user name. With user "ann" and password
    // "ann1", the other order would leave "****1" and show its end.
    replace_all(text, password, "****");
    replace_all(text, user, "****");
    return text;
}

void ftp_client::download(const ftp_account& account, const std::string& folder,
                          const std::string& name, const std::string& local_path)
{
    // Clears a request left from an earlier call, so abort() acts only on a download that has got
    // past this line.
    abort_requested_.store(false);
    if (account.host.empty())
        throw ftp_error("FTP: no server", ftp_step::connect, 0);
    // The host goes into the URL unescaped, where a "/" or "@" would shift the border between
    // host, path and login.
    if (!is_path_part(folder) || !is_path_part(name) ||
        account.host.find_first_of("/@ \r\n") != std::string::npos)
        throw ftp_error("FTP: a name that is no single path part", ftp_step::change_dir, 0);
    start_network_library();

    std::unique_ptr<CURL, decltype(&curl_easy_cleanup)> handle(curl_easy_init(),
                                                               &curl_easy_cleanup);
    if (!handle)
        throw ftp_error("FTP: the network library could not start", ftp_step::connect, 0);
    CURL* h = handle.get();

    // Opened before connecting, so a path that can't be written fails without any traffic. From
    // here on the old content of local_path is gone, even if the download fails.
    std::unique_ptr<std::FILE, decltype(&std::fclose)> file(std::fopen(local_path.c_str(), "wb"),
                                                           &std::fclose);
    if (!file)
        throw ftp_error("FTP: cannot write " + local_path + ": " + system_reason(errno),
                        ftp_step::write_local, 0);

    session s;
    s.account = &account;
    s.file = file.get();
    s.abort = &abort_requested_;
    s.on_status = &on_status;
    s.on_received = &on_received;

    const std::string url = "ftp://" + account.host + ":" + std::to_string(account.port) + "/" +
                            escaped(h, folder) + "/" + escaped(h, name);
    char error_buffer[CURL_ERROR_SIZE] = {};
    curl_easy_setopt(h, CURLOPT_URL, url.c_str());
    curl_easy_setopt(h, CURLOPT_PROTOCOLS_STR, "ftp");
    curl_easy_setopt(h, CURLOPT_USERNAME, account.user.c_str());
    curl_easy_setopt(h, CURLOPT_PASSWORD, account.password.c_str());
    curl_easy_setopt(h, CURLOPT_NOSIGNAL, 1L);
    // "*" bypasses every proxy, including one set in the environment.
    curl_easy_setopt(h, CURLOPT_NOPROXY, "*");
    curl_easy_setopt(h, CURLOPT_ERRORBUFFER, error_buffer);
    // Sends a CWD of its own for the folder; its 250 reply is what note_reply waits for.
    curl_easy_setopt(h, CURLOPT_FTP_FILEMETHOD, static_cast<long>(CURLFTPMETHOD_MULTICWD));
    curl_easy_setopt(h, CURLOPT_TRANSFERTEXT, 0L);
    curl_easy_setopt(h, CURLOPT_WRITEFUNCTION, &session::on_data);
    curl_easy_setopt(h, CURLOPT_WRITEDATA, &s);
    curl_easy_setopt(h, CURLOPT_XFERINFOFUNCTION, &session::on_progress);
    curl_easy_setopt(h, CURLOPT_XFERINFODATA, &s);
    // Without this libcurl doesn't call on_progress, and neither abort() nor the stall bound would
    // work.
    curl_easy_setopt(h, CURLOPT_NOPROGRESS, 0L);
    // libcurl calls the debug function only in verbose mode, and both the status lines and the
    // step flags depend on it.
    curl_easy_setopt(h, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(h, CURLOPT_DEBUGFUNCTION, &session::on_debug);
    curl_easy_setopt(h, CURLOPT_DEBUGDATA, &s);
    // The same setting also bounds each reply below, in whole seconds rounded up: 500 ms gives
    // (500 + 999) / 1000 = 1, not 0.
    curl_easy_setopt(h, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connect_timeout_.count()));
    // No bound on the whole transfer: the stall bound ends one that stopped moving.
    s.stall.start(stall_timeout_);
    // A server that stops answering mid-command is given up on rather than waited for.
    curl_easy_setopt(h, CURLOPT_SERVER_RESPONSE_TIMEOUT,
                     static_cast<long>((connect_timeout_.count() + 999) / 1000));

    const CURLcode code = curl_easy_perform(h);
    // Logs out (QUIT) while the handle still reports through our session.
    handle.reset();
    // What the buffer still held goes to the file now; the flush or the close may be the
    // write that fails (a full disk).
    int close_error = 0;
    if (std::fflush(file.get()) != 0)
        close_error = errno;
    // release() hands the file over so that the unique_ptr doesn't close it a second time. The
    // errno of a failed flush is kept over that of the close.
    if (std::fclose(file.release()) != 0 && close_error == 0)
        close_error = errno;
    // Has to come before step_of, which would report the same code as aborted.
    if (code == CURLE_ABORTED_BY_CALLBACK && s.stall.fired())
        throw ftp_error("FTP: " + s.stall.message(s.received, s.total), ftp_step::download,
                        static_cast<int>(CURLE_OPERATION_TIMEDOUT));
    if (code != CURLE_OK) {
        // A write of ours that failed is told as such, with its reason, not as the library's
        // "Failure writing output to destination".
        if (code == CURLE_WRITE_ERROR && s.write_failed)
            throw ftp_error("FTP: cannot write " + local_path + ": " +
                                system_reason(s.write_error),
                            ftp_step::write_local, static_cast<int>(code));
        const std::string text = error_buffer[0] ? error_buffer : curl_easy_strerror(code);
        throw ftp_error("FTP: " + scrub_credentials(text, account.user, account.password),
                        step_of(code, s), static_cast<int>(code));
    }
    if (close_error != 0)
        throw ftp_error("FTP: cannot write " + local_path + ": " + system_reason(close_error),
                        ftp_step::write_local, 0);
}

} // namespace platform

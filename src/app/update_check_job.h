#pragma once
// The update check: the latest published version, read from a one-line file on the maker's
// web site, compared with the program's own.
//
// The fetched text is only ever compared: it must be one to four whole numbers separated by
// points, and nothing is built from it. A newer version is downloaded from the fixed
// download page of the maker's addresses.
#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/http.h"
#include "runtime/job.h"

#ifndef VELMORA_VERSION
#error "VELMORA_VERSION comes from the project's version in CMakeLists.txt"
#endif
// The program's own version, set once in CMakeLists.txt: the main window's caption, the update
// check and the crash report all say this one.
inline constexpr std::string_view program_version = VELMORA_VERSION;

// "1.31", "2", "1.31.0.7": digits and points only, read the same in every locale. Blanks,
// tabs and line breaks around the text are dropped first. Nothing for any other text.
std::optional<std::vector<std::uint32_t>> parse_version(std::string_view text);
// Part by part, a missing part counting as 0: negative, 0 or positive as a is older, the
// same or newer than b.
int compare_versions(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b);

enum class update_status {
    could_not_check,  // no reply, an error reply, or a reply that is no version number
    up_to_date,
    newer_available,
};

struct update_check_result {
    update_status status = update_status::could_not_check;
    std::string latest_version;  // the version read, when one was
    std::string reason;          // why the check failed, for the user
};

// Fetches the version file with the given client (its time-outs apply) and compares the
// version with `current`. Blocks: never call it on the window thread.
update_check_result check_for_update(platform::http_client& client, const std::string& url,
                                     std::string_view current = program_version);

// The question put when a newer version is published, naming it and the one running:
// "There is a new version available - VelmoraFree 1.32 (this is 1.31) - would you like to
// download it?".
std::string new_version_question(std::string_view latest,
                                 std::string_view current = program_version);

// The check as a job of the program's job owner: read result() once it has ended (its
// finished notice comes on the window thread). A stop aborts the fetch; the owner asks again
// until the job has ended, since an abort that lands just before the fetch starts is
// forgotten by the client.
class update_check_job : public job {
public:
    explicit update_check_job(std::string url, std::string current = std::string(program_version));

    // Before the job is started.
    platform::http_client& client() { return client_; }
    // Valid once the job has ended; a check stopped before it fetched could not check.
    const update_check_result& result() const { return result_; }

protected:
    void run() override;
    void on_stop() override { client_.abort(); }

private:
    std::string url_;
    std::string current_;
    platform::http_client client_;
    update_check_result result_;
};

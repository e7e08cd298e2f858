/*
 * Keeps the program's folder locations and looks things up in folders on disk. The locations share
 * one process-wide record behind a mutex: a setter stores an override, and the matching getter
 * returns it or falls back to a default. Listing, wildcard matching and tree search read none of
 * that record and take no lock. File system failures come back as empty results or false, and
 * force_folders also leaves the reason in errno.
 */
#include "platform/folders.h"
#include "platform/letter_case.h"

#include <algorithm>
#include <cerrno>
#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <mutex>
#include <system_error>
#include <unistd.h>

namespace fs = std::filesystem;

namespace platform {

namespace {

struct folder_settings {
    std::mutex mutex;
    std::string config;         // "" until set or first asked
    std::string program_files;  // "" means /opt
    std::string program;        // "" means /proc/self/exe
};

// A function-local static is built on the first call, even when threads race for it, so the order
// of static initialisation does not matter.
folder_settings& settings()
{
    static folder_settings s;
    return s;
}

std::string without_trailing_slash(std::string path)
{
    // Stopping at one character keeps the root "/" from becoming "", which the settings read as
    // not set.
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    return path;
}

std::string default_config_folder()
{
    const char* xdg = std::getenv("XDG_CONFIG_HOME");
    // A relative XDG_CONFIG_HOME is ignored, as it would depend on the current folder. With HOME
    // missing or empty too, the result is "/tmp/.config/velmora".
    if (xdg && *xdg == '/')
        return without_trailing_slash(xdg) + "/velmora";
    const char* home = std::getenv("HOME");
    return without_trailing_slash(home && *home ? home : "/tmp") + "/.config/velmora";
}

// Wildcard match where the name's extension (after its last '.') ignores case, as the
// files copied from Windows machines come with either case.
bool wildcard_match_impl(std::string_view name, std::string_view pattern)
{
    if (pattern == "*" || pattern == "*.*")
        return true;
    const std::size_t last_dot = name.rfind('.');
    // Without a dot the extension starts at the end, so the whole name is compared with its case:
    // "Page.TXT" matches "Page.txt", but "page.txt" does not.
    const std::size_t ext_start = last_dot == std::string_view::npos ? name.size() : last_dot;
    auto same = [&](std::size_t ni, char p) {
        if (p == '?')
            return true;
        return ni >= ext_start ? lower(name[ni]) == lower(p) : name[ni] == p;
    };
    // Iterative matcher with one back-tracking point: linear for the usual patterns.
    std::size_t n = 0, p = 0, star = std::string_view::npos, mark = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == '*') {
            star = p++;
            mark = n;
        } else if (p < pattern.size() && same(n, pattern[p])) {
            ++n;
            ++p;
        } else if (star != std::string_view::npos) {
            // The last star takes one more character and matching resumes after it. For "a.b.txt"
            // against "*.txt", mark moves to 1, 2 and then 3, where ".txt" fits. As mark only
            // grows, the loop ends.
            p = star + 1;
            n = ++mark;
        } else {
            return false;
        }
    }
    // The name is used up, so only stars, which can match nothing, may remain: "a" fits "a*" but
    // not "a?".
    while (p < pattern.size() && pattern[p] == '*')
        ++p;
    return p == pattern.size();
}

std::vector<std::string> list_entries_impl(const std::string& folder, entry_kind kind,
                                           const std::string* wildcard)
{
    std::vector<std::string> names;
    std::error_code ec;
    fs::directory_iterator it(folder.empty() ? "." : folder, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return names;
    // An error part way ends the loop, and the names gathered so far are still returned.
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        // A separate error code lets an entry that cannot be examined be skipped without ending
        // the listing. Links are followed here, so a link to a folder counts as a folder.
        std::error_code type_ec;
        const bool is_folder = it->is_directory(type_ec);
        const bool is_file = !is_folder && it->is_regular_file(type_ec);
        const bool wanted = kind == entry_kind::files     ? is_file
                            : kind == entry_kind::folders ? is_folder
                                                          : is_file || is_folder;
        if (!wanted)
            continue;
        std::string name = it->path().filename().string();
        if (name == "." || name == "..")
            continue;
        if (wildcard && !wildcard_match_impl(name, *wildcard))
            continue;
        names.push_back(std::move(name));
    }
    std::sort(names.begin(), names.end());
    return names;
}

// Depth-first search: a folder's own file wins over those below it, then subfolders are taken in
// sorted order, so "a/x/f" is found before "b/f". The root is depth 0, and folders deeper than 64
// are not searched.
std::string search_tree(const fs::path& folder, const std::string& file_name, int depth)
{
    if (depth > 64)
        return {};
    std::error_code ec;
    const fs::path candidate = folder / file_name;
    if (fs::is_regular_file(candidate, ec))
        return candidate.string();
    std::vector<fs::path> subfolders;
    fs::directory_iterator it(folder, fs::directory_options::skip_permission_denied, ec);
    if (ec)
        return {};
    for (const fs::directory_iterator end; it != end; it.increment(ec)) {
        if (ec)
            break;
        std::error_code type_ec;
        // Symbolic links to folders are not followed: they can loop.
        if (it->is_directory(type_ec) && !it->is_symlink(type_ec))
            subfolders.push_back(it->path());
    }
    std::sort(subfolders.begin(), subfolders.end());
    for (const fs::path& sub : subfolders) {
        std::string found = search_tree(sub, file_name, depth + 1);
        if (!found.empty())
            return found;
    }
    return {};
}

} // namespace

std::string config_folder()
{
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    // The default is stored once worked out, so later changes to the environment go unseen until
    // set_config_folder("") clears it.
    if (s.config.empty())
        s.config = default_config_folder();
    return s.config;
}

void set_config_folder(const std::string& path)
{
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.config = path.empty() ? std::string() : without_trailing_slash(path);
}

std::string program_files_folder()
{
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    return s.program_files.empty() ? std::string("/opt") : s.program_files;
}

void set_program_files_folder(const std::string& path)
{
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.program_files = path.empty() ? std::string() : without_trailing_slash(path);
}

std::string program_path()
{
    auto& s = settings();
    {
        // The lock covers only the stored value and is released before the link is read.
        std::lock_guard lock(s.mutex);
        if (!s.program.empty())
            return s.program;
    }
    std::error_code ec;
    const fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    return ec ? std::string() : exe.string();
}

// "/opt/x/prog" gives "/opt/x" and "/prog" gives "/"; a path without a slash, or an unknown one,
// gives ".".
std::string program_folder()
{
    const std::string path = program_path();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return ".";
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

void set_program_path(const std::string& path)
{
    auto& s = settings();
    std::lock_guard lock(s.mutex);
    s.program = path;
}

bool file_exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_regular_file(path, ec);
}

bool folder_exists(const std::string& path)
{
    std::error_code ec;
    return !path.empty() && fs::is_directory(path, ec);
}

bool force_folders(const std::string& path)
{
    if (path.empty()) {
        errno = ENOENT;
        return false;
    }
    std::error_code made;
    fs::create_directories(path, made);
    std::error_code looked;
    // The folder itself decides success, since create_directories also returns false when it
    // already exists.
    if (fs::is_directory(path, looked))
        return true;
    // The error codes of the file system library are errno values on this system; a file
    // where a folder should be is told as such, not as "File exists".
    errno = made && made.value() != EEXIST ? made.value() : ENOTDIR;
    return false;
}

std::vector<std::string> list_files(const std::string& folder, const std::string& wildcard)
{
    return list_entries_impl(folder, entry_kind::files, &wildcard);
}

std::vector<std::string> list_folders(const std::string& folder)
{
    return list_entries_impl(folder, entry_kind::folders, nullptr);
}

std::string find_file_in_tree(const std::string& root, const std::string& file_name)
{
    // Only a bare name is accepted: joining an absolute path would discard the folder being
    // searched, and ".." parts would lead out of it.
    if (root.empty() || file_name.empty() || file_name.find('/') != std::string::npos ||
        file_name == "." || file_name == "..")
        return {};
    return search_tree(fs::path(root), file_name, 0);
}

std::vector<std::string> list_entries(const std::string& folder, const std::string& wildcard,
                                      entry_kind kind)
{
    return list_entries_impl(folder, kind, &wildcard);
}

bool wildcard_match(std::string_view name, std::string_view pattern)
{
    return wildcard_match_impl(name, pattern);
}

} // namespace platform

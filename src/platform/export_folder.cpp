/*
 * Picks the folder an export starts in and decides whether a path lies inside a folder by
 * resolving both and comparing their components.
 */
#include "platform/export_folder.h"

#include <filesystem>
#include <system_error>

#include "platform/folders.h"

namespace fs = std::filesystem;

namespace platform {

std::string export_start_folder(const std::string& last_export_folder,
                                const std::string& user_folder)
{
    return folder_exists(last_export_folder) ? last_export_folder : user_folder;
}

std::string folder_of_file(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return {};
    // "/a.csv" has its slash at 0 and gives "/", while "/home/a.csv" gives "/home".
    return slash == 0 ? std::string("/") : path.substr(0, slash);
}

namespace {

// Absolute, with what exists of it resolved and no trailing "/"; "" when even that fails.
fs::path resolved(const std::string& path)
{
    std::error_code ec;
    const fs::path absolute = fs::absolute(path, ec);
    if (ec)
        return {};
    fs::path canonical = fs::weakly_canonical(absolute, ec);
    // The fallback works on the text alone: "." and ".." go, but links are not followed.
    if (ec)
        canonical = absolute.lexically_normal();
    // A trailing "/" leaves an empty last component that would match nothing in a longer path; the
    // root itself has no relative part and stays.
    if (!canonical.has_filename() && canonical.has_relative_path())
        canonical = canonical.parent_path();
    return canonical;
}

} // namespace

bool path_is_within(const std::string& path, const std::string& folder)
{
    if (path.empty() || folder.empty())
        return false;
    const fs::path inner = resolved(path);
    const fs::path outer = resolved(folder);
    if (inner.empty() || outer.empty())
        return false;
    // Part by part, so that "/data_archive2" is not inside "/data_archive".
    auto i = inner.begin();
    // "/data" against "/data/x" matches on "/" and "data" and is inside; swapped, the inner path
    // runs out first and is not.
    for (auto o = outer.begin(); o != outer.end(); ++o, ++i)
        if (i == inner.end() || *i != *o)
            return false;
    return true;
}

} // namespace platform

#pragma once
// Where the files a user exports go. Save dialogs of exports start where the user keeps
// files: the folder of the last export while it is still there, else the user's own folder
// (documents or home), never a folder the program keeps for itself. And a check that a chosen
// file does not lie inside such a folder.
#include <string>

namespace platform {

// last_export_folder while it names an existing folder, else user_folder.
std::string export_start_folder(const std::string& last_export_folder,
                                const std::string& user_folder);

// The folder of a file path, without a trailing "/" ("/" for a file at the root, "" for a
// bare name).
std::string folder_of_file(const std::string& path);

// Whether path is folder itself or lies anywhere below it. Both are made absolute, and ".",
// ".." and symbolic links are resolved as far as the path exists, so "x/../folder/f" and a
// link that leads into the folder count as inside. An empty folder holds nothing.
bool path_is_within(const std::string& path, const std::string& folder);

} // namespace platform

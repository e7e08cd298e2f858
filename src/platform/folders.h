#pragma once
// Folders and files. The configuration folder stands in for the Windows folder
// ($XDG_CONFIG_HOME/velmora, default ~/.config/velmora); /opt for the program-files folder.
// Tests point both elsewhere with the setters.
#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::string config_folder();                 // no trailing "/"
void set_config_folder(const std::string& path);
std::string program_files_folder();          // "/opt" unless set
void set_program_files_folder(const std::string& path);

std::string program_path();                  // full path of the running executable
std::string program_folder();                // its folder, no trailing "/"
void set_program_path(const std::string& path);  // tests: pretend the program lives here

bool file_exists(const std::string& path);
bool folder_exists(const std::string& path);
// Creates every missing folder of the path; true when the folder exists afterwards. False
// leaves in errno why (the creation's reason, or ENOTDIR when a file stands in the way).
bool force_folders(const std::string& path);

// The one folder lister. Names (not paths) of the entries of the folder whose names match
// the wildcard ("*.csv", "*_UK*.info", "*"), sorted by name, never "." or "..". "*" and "?"
// as usual, and "*.*" matches every name; names are compared case-sensitively except the
// extension after the last ".", which ignores case.
enum class entry_kind { files, folders, files_and_folders };
std::vector<std::string> list_entries(const std::string& folder, const std::string& wildcard,
                                      entry_kind kind);
bool wildcard_match(std::string_view name, std::string_view pattern);

// The regular files of list_entries.
std::vector<std::string> list_files(const std::string& folder, const std::string& wildcard);
// Names of the subfolders of folder, sorted; never "." or "..".
std::vector<std::string> list_folders(const std::string& folder);
// First file called file_name anywhere under root (depth first, sorted), or "".
std::string find_file_in_tree(const std::string& root, const std::string& file_name);

} // namespace platform

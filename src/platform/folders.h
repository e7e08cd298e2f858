#pragma once
// Folders and files. The configuration folder stands in for the Windows folder
// ($XDG_CONFIG_HOME/velmora, default ~/.config/velmora); /opt for the program-files folder.
// Tests point both elsewhere with the setters.
#include <string>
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
// Creates every missing folder of the path; true when the folder exists afterwards.
bool force_folders(const std::string& path);

// Names (not paths) of the regular files in folder whose names match the wildcard
// ("*.csv", "*_UK*.info", "*"). "*" and "?" as usual; the extension after the last "." is
// compared case-insensitively. Never "." or "..". Sorted by name.
std::vector<std::string> list_files(const std::string& folder, const std::string& wildcard);
// Names of the subfolders of folder, sorted; never "." or "..".
std::vector<std::string> list_folders(const std::string& folder);
// First file called file_name anywhere under root (depth first, sorted), or "".
std::string find_file_in_tree(const std::string& root, const std::string& file_name);

} // namespace platform

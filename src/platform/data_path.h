#pragma once
// Paths built from data: symbols, markets, subgroups, user and portfolio names, teletext
// channels and pages. Such a text may come from a downloaded list or a user's typing, so it is
// taken as one folder or file name and nothing else: it can neither climb out of its folder
// nor reach into a sibling's.
#include <initializer_list>
#include <string>
#include <string_view>
#include <vector>

// A text that can stand as one folder or file name: not empty, not "." or "..", and free of
// "/", "\" and control bytes (NUL, line ends, tabs ...).
bool is_safe_path_part(std::string_view part);

// base, then each part after a "/": "<base>/<p1>/<p2>". "" when base is empty, a part is
// refused by is_safe_path_part, or the joined path would not lie under base. A trailing "/"
// of base is not doubled. No trailing "/" is added.
std::string build_data_path(std::string_view base, std::initializer_list<std::string_view> parts);
std::string build_data_path(std::string_view base, const std::vector<std::string>& parts);

// A fixed path of the program's own under a folder ("doc/faqs.html" under the installation
// folder): the folder, one "/" and the relative path, whether or not the folder ends with "/"
// or the relative path starts with one (an empty folder gives "/" and the relative path).
std::string path_under(std::string_view folder, std::string_view relative);

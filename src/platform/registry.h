#pragma once
// Stand-in for registry reads under the program's settings key: a small key/value file
// "registry.ini" in the configuration folder:
//   [Software/VelmoraFree]
//   Path=/home/me/.local/share/velmora
// A missing file, key or value gives the empty text.
#include <string>

namespace platform {

std::string registry_file();  // config_folder() + "/registry.ini"
std::string read_registry_string(const std::string& key, const std::string& value_name);
// Used by set-up scripts and tests.
bool write_registry_string(const std::string& key, const std::string& value_name,
                           const std::string& value);

} // namespace platform

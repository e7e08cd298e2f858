#include "platform/registry.h"
#include "platform/files.h"

#include <cctype>
#include <cstdio>
#include <fstream>
#include <sstream>
#include <unistd.h>
#include <vector>

#include "platform/folders.h"
#include "platform/letter_case.h"

namespace platform {

namespace {

std::string trim(const std::string& text)
{
    const auto first = text.find_first_not_of(" \t\r\n");
    if (first == std::string::npos)
        return {};
    const auto last = text.find_last_not_of(" \t\r\n");
    return text.substr(first, last - first + 1);
}

// Key paths compare as the registry does: case-insensitively, "\" and "/" alike, with no
// leading or trailing separator.
std::string normal_key(const std::string& key)
{
    std::string out;
    out.reserve(key.size());
    for (char c : key) {
        if (c == '\\')
            c = '/';
        if (c == '/' && (out.empty() || out.back() == '/'))
            continue;
        out += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (!out.empty() && out.back() == '/')
        out.pop_back();
    return out;
}

std::vector<std::string> read_lines(const std::string& path)
{
    std::vector<std::string> lines;
    std::ifstream in(path, std::ios::binary);
    std::string line;
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r')
            line.pop_back();
        lines.push_back(std::move(line));
    }
    return lines;
}

bool is_section(const std::string& trimmed, std::string& name)
{
    if (trimmed.size() < 2 || trimmed.front() != '[' || trimmed.back() != ']')
        return false;
    name = normal_key(trimmed.substr(1, trimmed.size() - 2));
    return true;
}

bool is_entry(const std::string& trimmed, std::string& name, std::string& value)
{
    if (trimmed.empty() || trimmed.front() == ';' || trimmed.front() == '#')
        return false;
    const auto eq = trimmed.find('=');
    if (eq == std::string::npos)
        return false;
    name = lower(trim(trimmed.substr(0, eq)));
    value = trim(trimmed.substr(eq + 1));
    return true;
}

} // namespace

std::string registry_file()
{
    return config_folder() + "/registry.ini";
}

std::string read_registry_string(const std::string& key, const std::string& value_name)
{
    const std::string wanted_key = normal_key(key);
    const std::string wanted_name = lower(trim(value_name));
    std::string section, name, value;
    bool in_key = false;
    for (const std::string& line : read_lines(registry_file())) {
        const std::string t = trim(line);
        if (is_section(t, section))
            in_key = section == wanted_key;
        else if (in_key && is_entry(t, name, value) && name == wanted_name)
            return value;
    }
    return {};
}

bool write_registry_string(const std::string& key, const std::string& value_name,
                           const std::string& value)
{
    if (value_name.empty() || value_name.find_first_of("=\r\n") != std::string::npos ||
        value.find_first_of("\r\n") != std::string::npos || key.find_first_of("[]\r\n") != std::string::npos)
        return false;
    const std::string wanted_key = normal_key(key);
    const std::string wanted_name = lower(trim(value_name));
    std::vector<std::string> lines = read_lines(registry_file());
    const std::string entry = trim(value_name) + "=" + value;

    std::string section, name, old_value;
    bool in_key = false, done = false;
    std::size_t key_end = std::string::npos;  // where a new entry of the key goes
    for (std::size_t i = 0; i < lines.size() && !done; ++i) {
        const std::string t = trim(lines[i]);
        if (is_section(t, section)) {
            in_key = section == wanted_key;
            if (in_key)
                key_end = i + 1;
        } else if (in_key) {
            if (is_entry(t, name, old_value) && name == wanted_name) {
                lines[i] = entry;
                done = true;
            } else if (!t.empty()) {
                key_end = i + 1;
            }
        }
    }
    if (!done) {
        if (key_end == std::string::npos) {
            if (!lines.empty() && !trim(lines.back()).empty())
                lines.emplace_back();
            std::string header = key;
            for (char& c : header)
                if (c == '\\')
                    c = '/';
            lines.push_back("[" + header + "]");
            lines.push_back(entry);
        } else {
            lines.insert(lines.begin() + static_cast<std::ptrdiff_t>(key_end), entry);
        }
    }

    if (!force_folders(config_folder()))
        return false;
    // Written beside and renamed into place, so a failed write keeps the old file.
    std::string text;
    for (const std::string& line : lines)
        text.append(line).push_back('\n');
    return replace_file_contents(registry_file(), text);
}

} // namespace platform

#include "platform/data_path.h"

#include <filesystem>

namespace {

// Component-wise: "/a/bc" is not under "/a/b".
bool lies_under(const std::filesystem::path& path, const std::filesystem::path& base)
{
    auto p = path.begin();
    for (auto b = base.begin(); b != base.end(); ++b, ++p) {
        // A trailing "/" of the base shows up as an empty last component.
        if (b->empty() && std::next(b) == base.end())
            return true;
        if (p == path.end() || *p != *b)
            return false;
    }
    return true;
}

template <typename Parts>
std::string join_parts(std::string_view base, const Parts& parts)
{
    if (base.empty())
        return {};
    std::string joined(base);
    while (joined.size() > 1 && joined.back() == '/')
        joined.pop_back();
    for (const auto& part : parts) {
        const std::string_view name(part);
        if (!is_safe_path_part(name))
            return {};
        if (joined.back() != '/')
            joined.push_back('/');
        joined.append(name);
    }
    // The parts cannot climb by themselves; this also holds the result to the base when the
    // base itself is written in an unusual form.
    const auto normal_base = std::filesystem::path(std::string(base)).lexically_normal();
    const auto normal_joined = std::filesystem::path(joined).lexically_normal();
    if (!lies_under(normal_joined, normal_base))
        return {};
    return joined;
}

} // namespace

bool is_safe_path_part(std::string_view part)
{
    if (part.empty() || part == "." || part == "..")
        return false;
    for (const char c : part) {
        const auto byte = static_cast<unsigned char>(c);
        if (c == '/' || c == '\\' || byte < 0x20 || byte == 0x7F)
            return false;
    }
    return true;
}

std::string build_data_path(std::string_view base, std::initializer_list<std::string_view> parts)
{
    return join_parts(base, parts);
}

std::string build_data_path(std::string_view base, const std::vector<std::string>& parts)
{
    return join_parts(base, parts);
}

std::string path_under(std::string_view folder, std::string_view relative)
{
    while (!relative.empty() && relative.front() == '/')
        relative.remove_prefix(1);
    std::string path(folder);
    while (path.size() > 1 && path.back() == '/')
        path.pop_back();
    if (path != "/")
        path += '/';
    path.append(relative);
    return path;
}

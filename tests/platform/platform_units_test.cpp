// The ground floor's units (a header and its source) include one another without a circle:
// a unit that reaches itself through its includes cannot be read, built or changed on its own.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

// Each unit of src/platform ("datetime" for datetime.h and datetime.cpp) and the other units of
// the folder that its files include.
std::map<std::string, std::set<std::string>> platform_unit_includes()
{
    const fs::path root = fs::path(VELMORA_SOURCE_DIR) / "src" / "platform";
    static const std::regex include(R"(^\s*#\s*include\s+"platform/(\w+)\.h")");
    std::map<std::string, std::set<std::string>> includes;
    for (const auto& entry : fs::directory_iterator(root)) {
        const std::string ext = entry.path().extension().string();
        if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            continue;
        const std::string unit = entry.path().stem().string();
        std::set<std::string>& to = includes[unit];
        std::ifstream in(entry.path());
        std::string line;
        std::smatch m;
        while (std::getline(in, line))
            if (std::regex_search(line, m, include) && m[1] != unit)
                to.insert(m[1]);
    }
    return includes;
}

// The path from `from` back to `unit` through the includes, "" when there is none.
std::string path_back(const std::map<std::string, std::set<std::string>>& includes,
                      const std::string& unit, const std::string& from,
                      std::set<std::string>& seen)
{
    if (from == unit)
        return unit;
    if (!seen.insert(from).second)
        return {};
    const auto next = includes.find(from);
    if (next == includes.end())
        return {};
    for (const std::string& to : next->second)
        if (const std::string rest = path_back(includes, unit, to, seen); !rest.empty())
            return from + " -> " + rest;
    return {};
}

TEST(PlatformUnits, NoUnitReachesItselfThroughItsIncludes)
{
    const auto includes = platform_unit_includes();
    ASSERT_TRUE(includes.contains("datetime"));
    for (const auto& [unit, to] : includes) {
        for (const std::string& first : to) {
            std::set<std::string> seen;
            const std::string back = path_back(includes, unit, first, seen);
            EXPECT_TRUE(back.empty()) << unit << " -> " << back;
        }
    }
}

} // namespace

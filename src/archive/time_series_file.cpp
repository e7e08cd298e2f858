#include "archive/time_series_file.h"

#include "archive/archive_rows.h"
#include "platform/number_text.h"
#include "text/file_text.h"

std::string time_series_text(const std::vector<vector2D>& points)
{
    std::string text;
    text.reserve(points.size() * 32);
    for (const auto& point : points) {
        text.append(platform::format_g12(point.x)).append("  ");
        text.append(platform::format_g12(point.y)).push_back('\n');
    }
    return text;
}

int read_time_series_file(const std::string& path, std::vector<vector2D>& points)
{
    int count = 0;
    with_file_bytes(path, [&](std::string_view bytes) {
        double time = 0.0;
        bool have_time = false;
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end) {
            if (is_archive_blank(*p)) {
                ++p;
                continue;
            }
            const char* const start = p;
            while (p < end && !is_archive_blank(*p))
                ++p;
            double value = 0.0;
            if (!archive_number(std::string_view(start, static_cast<std::size_t>(p - start)),
                                value))
                break;
            if (!have_time) {
                time = value;
                have_time = true;
            } else {
                points.emplace_back(time, value);
                ++count;
                have_time = false;
            }
        }
    });
    return count;
}

bool is_time_series_file(const std::string& path)
{
    std::size_t numbers = 0;
    bool all_numbers = true;
    with_file_bytes(path, [&](std::string_view bytes) {
        const char* p = bytes.data();
        const char* const end = p + bytes.size();
        while (p < end && all_numbers) {
            if (is_archive_blank(*p)) {
                ++p;
                continue;
            }
            const char* const start = p;
            while (p < end && !is_archive_blank(*p))
                ++p;
            double value = 0.0;
            all_numbers = archive_number(
                std::string_view(start, static_cast<std::size_t>(p - start)), value);
            ++numbers;
        }
    });
    return all_numbers && numbers > 0 && numbers % 2 == 0;
}

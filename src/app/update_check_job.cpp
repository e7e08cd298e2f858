/*
 * Decides whether a newer version has been published. check_for_update fetches a text over HTTP,
 * parse_version turns it and the running version into lists of numbers, and compare_versions ranks
 * the two. A failed fetch or an unreadable number ends the check with a reason and the status left
 * at could_not_check. The job runs this once on its own client and keeps the outcome in result_
 * for its owner.
 */
#include "app/update_check_job.h"

#include <algorithm>

#include "text/string_helpers.h"

namespace {

// More digits than this would not fit a part; such a text is no version.
constexpr std::size_t max_part_digits = 9;
constexpr std::size_t max_parts = 4;

std::string status_reason(const platform::http_client& client)
{
    // A status code of 0 is taken to mean that no reply came, so the text names the address
    // instead of a code.
    if (client.status_code() == 0)
        return "no reply from " + client.url() +
               (client.reason_phrase().empty() ? "" : " (" + client.reason_phrase() + ")");
    return "the server answered " + std::to_string(client.status_code()) +
           (client.reason_phrase().empty() ? "" : " " + client.reason_phrase());
}

} // namespace

// Each pass reads one run of digits, then needs the end of the text or a point. "1.31" gives {1,
// 31}; an empty text, "1." and "1..2" all fail on a run of no digits.
std::optional<std::vector<std::uint32_t>> parse_version(std::string_view text)
{
    text = trimmed_view(text, " \t\r\n");
    std::vector<std::uint32_t> parts;
    std::size_t position = 0;
    while (true) {
        std::size_t end = position;
        while (end < text.size() && text[end] >= '0' && text[end] <= '9')
            ++end;
        const std::size_t digits = end - position;
        // The count is tested before the part is added, so a fifth part is refused.
        if (digits == 0 || digits > max_part_digits || parts.size() == max_parts)
            return std::nullopt;
        // Nine digits give 999999999 at most, which fits 32 bits without overflow.
        std::uint32_t value = 0;
        for (std::size_t i = position; i < end; ++i)
            value = value * 10 + static_cast<std::uint32_t>(text[i] - '0');
        parts.push_back(value);
        if (end == text.size())
            return parts;
        if (text[end] != '.')
            return std::nullopt;
        position = end + 1;
    }
}

// Parts compare as numbers, so {1, 9} is older than {1, 31}, and {1, 31} equals {1, 31, 0}.
int compare_versions(const std::vector<std::uint32_t>& a, const std::vector<std::uint32_t>& b)
{
    const std::size_t parts = std::max(a.size(), b.size());
    for (std::size_t i = 0; i < parts; ++i) {
        const std::uint32_t x = i < a.size() ? a[i] : 0;
        const std::uint32_t y = i < b.size() ? b[i] : 0;
        if (x != y)
            return x < y ? -1 : 1;
    }
    return 0;
}

update_check_result check_for_update(platform::http_client& client, const std::string& url,
                                     std::string_view current)
{
    update_check_result result;
    std::string body;
    client.set_url(url);
    try {
        client.get(body);
    } catch (const std::exception&) {
        result.reason = status_reason(client);
        return result;
    }
    const auto latest = parse_version(body);
    const auto own = parse_version(current);
    if (!latest || !own) {
        result.reason = "the reply from " + url + " is not a version number";
        return result;
    }
    result.latest_version = std::string(trimmed_view(body, " \t\r\n"));
    result.status = compare_versions(*latest, *own) > 0 ? update_status::newer_available
                                                        : update_status::up_to_date;
    return result;
}

update_check_job::update_check_job(std::string url, std::string current)
    : job("Check for Update"), url_(std::move(url)), current_(std::move(current))
{
    // Stands until run() stores an outcome, so a job stopped before that still has a reason to
    // show.
    result_.reason = "the check was cancelled";
}

void update_check_job::run()
{
    result_ = check_for_update(client_, url_, current_);
}

std::string new_version_question(std::string_view latest, std::string_view current)
{
    return "There is a new version available - VelmoraFree " + std::string(latest) +
           " (this is " + std::string(current) + ") - would you like to download it?";
}

#include "archive_fixture.h"

#include <memory>

#include "text/text_tables.h"
#include "platform/number_text.h"

namespace archive_test {

std::string day_file_name(const std::string& symbol, platform::TDateTime day)
{
    return symbol + "_" + platform::FormatDateTime("dd-mm-yyyy", day) + ".intra";
}

std::string day_file_text(const std::vector<tick>& ticks, const std::string& symbol)
{
    std::string text = "<intra_day>\n<symbol> " + symbol + " </symbol>\n<market> LSE </market>\n"
                       "</intra_day>\n";
    for (const auto& t : ticks)
        text += platform::format_g12(t.time) + " " + platform::format_g12(t.price) + " " +
                platform::format_g12(t.volume) + "\n";
    return text;
}

std::vector<double> day_file_prices(const std::string& path)
{
    std::vector<double> prices;
    const auto table = read_string_matrix(path);
    if (!table)
        return prices;
    for (std::size_t r = 4; r < table->size(); ++r)
        prices.push_back(platform::StrToFloat((*table)[r].at(1)));
    return prices;
}

} // namespace archive_test

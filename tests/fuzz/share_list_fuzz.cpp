// The share list. Whatever the file holds, the traded entities are exactly the keys of the rows
// of eight cells or more outside the FTSE_AIM subgroup, each equity taking the cells of the
// first such row of its key; the table handed back is the file read plainly, and the progress
// runs from 0 up, below 1, one status line per share created.
#include <filesystem>
#include <map>

#include <fuzzer/FuzzedDataProvider.h>

#include "app/main_services.h"
#include "app/share_list.h"
#include "equity/equity.h"
#include "fuzz_support.h"
#include "text/string_helpers.h"
#include "app/archive_of.h"

namespace {

std::string share_rows(FuzzedDataProvider& input)
{
    if (input.ConsumeIntegralInRange(0, 3) == 0)
        return input.ConsumeRandomLengthString(3000);
    static constexpr const char* symbols[] = {"AZN", "BARC", "^FTSE", "BP.", "VOD", "AAPL", "", "\"Q,R\""};
    static constexpr const char* markets[] = {"LSE", "NAS", "NYS", "GER", "", " LSE"};
    static constexpr const char* groups[] = {"FTSE_100", "FTSE_AIM", "NASDAQ_100", "\"FTSE 250\"", "ftse_aim"};
    std::string text = "Symbol,Market,Subgroup,Region,Name,Key,Quote Symbol,Download Symbol\n";
    const int rows = input.ConsumeIntegralInRange(0, 12);
    for (int r = 0; r < rows; ++r) {
        const std::string symbol = symbols[input.ConsumeIntegralInRange<std::size_t>(0, std::size(symbols) - 1)];
        const std::string market = markets[input.ConsumeIntegralInRange<std::size_t>(0, std::size(markets) - 1)];
        std::vector<std::string> cells = {
            symbol, market, groups[input.ConsumeIntegralInRange<std::size_t>(0, std::size(groups) - 1)], "UK",
            "\"" + input.ConsumeRandomLengthString(12) + " plc\"", symbol + "." + market, symbol + ".L",
            symbol + ".DL"};
        const int extra = input.ConsumeIntegralInRange(-2, 4);
        for (int i = 0; i > extra; --i)
            cells.pop_back();
        for (int i = 0; i < extra; ++i)
            cells.push_back("S" + std::to_string(8 + i));
        text += join_strings(cells, input.ConsumeBool() ? "," : " , ") + (input.ConsumeBool() ? "\r\n" : "\n");
    }
    return text;
}

std::string cell(const std::vector<std::string>& row, std::size_t i)
{
    return i < row.size() ? row[i] : std::string();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    static const std::string path = fuzz::scratch_folder() + "/stockslist.csv";
    const std::string text = share_rows(input);
    fuzz::write_file(path, text);
    const std::string where = fuzz::shown(text);

    program_context context(fuzz::scratch_folder(), fuzz::scratch_folder() + "/", market_region::uk);
    main_services services{context};
    std::vector<double> fractions;
    std::vector<std::string> statuses;
    const auto table = load_share_list(archive_of(context), services.shares(), path,
                                       [&](double f, const std::string& s) {
                                           fractions.push_back(f);
                                           statuses.push_back(s);
                                       });
    const auto plain = read_comma_separated_file(path, csv_trim_set);
    FUZZ_CHECK(table && plain && *table == *plain, where);

    std::map<std::string, const std::vector<std::string>*> first_rows;
    std::size_t created = 0;
    for (std::size_t r = 1; r < plain->size(); ++r) {
        const auto& row = (*plain)[r];
        if (row.size() < 8 || row[2] == "FTSE_AIM")
            continue;
        ++created;
        first_rows.emplace(share_key(row[0], row[1]), &row);
    }
    FUZZ_CHECK(services.shares().size() == first_rows.size(), where);
    for (const auto& [key, row] : first_rows) {
        const traded_entity* found = services.shares().find(key);
        FUZZ_CHECK(found != nullptr, where + " key " + fuzz::shown(key));
        const auto* share = dynamic_cast<const equity*>(found);
        FUZZ_CHECK(share != nullptr && share->get_symbol() == (*row)[0] && share->get_market() == (*row)[1] &&
                       share->get_market_subgroup() == (*row)[2] && share->get_region() == (*row)[3] &&
                       share->get_name() == (*row)[4] && share->get_quote_symbol() == (*row)[6] &&
                       share->get_ceefax_symbol() == cell(*row, 8) &&
                       share->get_teletext_symbol() == cell(*row, 9) &&
                       share->get_videotext_symbol() == cell(*row, 10),
                   where + " key " + fuzz::shown(key));
    }
    FUZZ_CHECK(statuses.size() == created, where);
    for (std::size_t i = 0; i < fractions.size(); ++i)
        FUZZ_CHECK(fractions[i] >= 0.0 && fractions[i] < 1.0 && (i == 0 || fractions[i] > fractions[i - 1]) &&
                       statuses[i].rfind("Stocks loaded : ", 0) == 0,
                   where);
    return 0;
}

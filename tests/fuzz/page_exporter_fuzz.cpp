// The page exporter's readers: the script it is given (any bytes in the temporary folder) and
// the share list. A page is written only to "<folder>/<channel>_<page>.txt" with a valid
// channel and page; every share gets one line, a positive price, and a symbol that ends
// another one stands above it.
#include <fuzzer/FuzzedDataProvider.h>

#include "capture/page_exporter.h"
#include "capture/teletext_source.h"
#include "fuzz_support.h"

namespace {

std::vector<std::vector<std::string>> table_of(const std::string& text)
{
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> row(1);
    for (const char c : text) {
        if (c == '\n') {
            rows.push_back(row);
            row.assign(1, {});
        } else if (c == ',') {
            row.emplace_back();
        } else {
            row.back() += c;
        }
    }
    rows.push_back(row);
    return rows;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    const std::string folder = "/tmp/velmora/temp";
    const std::string shares_text = input.ConsumeRandomLengthString(2048);
    const std::string script = input.ConsumeRemainingBytesAsString();

    for (const export_request& request : read_export_requests(script, folder)) {
        FUZZ_CHECK(is_valid_teletext_channel(request.channel), fuzz::shown(script));
        FUZZ_CHECK(is_valid_teletext_page(request.page), fuzz::shown(script));
        FUZZ_CHECK(request.path == folder + "/" + request.channel + "_" +
                                       std::to_string(request.page) + ".txt",
                   fuzz::shown(script));
    }

    const auto shares = demo_shares_from_table(table_of(shares_text));
    for (std::size_t i = 0; i < shares.size(); ++i) {
        FUZZ_CHECK(!shares[i].symbol.empty() && shares[i].price > 0.0, fuzz::shown(shares_text));
        for (std::size_t j = 0; j < shares.size(); ++j) {
            if (i == j)
                continue;
            FUZZ_CHECK(shares[i].symbol != shares[j].symbol, fuzz::shown(shares_text));
            const std::string& a = shares[i].symbol;
            const std::string& b = shares[j].symbol;
            if (b.size() > a.size() && b.compare(b.size() - a.size(), a.size(), a) == 0)
                FUZZ_CHECK(i < j, fuzz::shown(shares_text));
        }
    }
    page_exporter exporter(shares, 1);
    exporter.step();
    const std::string page = exporter.page_text({"DEMO", 220, folder + "/DEMO_220.txt"}, 45000.5);
    FUZZ_CHECK(page.find(" Prices at 12:00 \n") != std::string::npos, fuzz::shown(page));
    return 0;
}

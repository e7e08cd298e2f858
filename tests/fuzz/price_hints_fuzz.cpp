// The price hint file. A hint written and read back has every field it held (less white space
// at either end), whatever the field holds: tags, "&" entities and line breaks included. The
// hints of any text, written and read again, are the same hints, and a file of blocks is read
// block for block.
#include <sstream>

#include <fuzzer/FuzzedDataProvider.h>

#include "capture/price_hint.h"
#include "fuzz_support.h"

namespace {

std::string trimmed(const std::string& text)
{
    const std::size_t first = text.find_first_not_of(" \t\n");
    if (first == std::string::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t\n") - first + 1);
}

std::string shown_hint(const price_hint& hint)
{
    std::ostringstream out;
    hint.write(out);
    return fuzz::shown(out.str());
}

std::vector<std::string price_hint::*> fields()
{
    return {&price_hint::identifier,        &price_hint::preprocessing,
            &price_hint::symbol_price_pattern, &price_hint::date_format,
            &price_hint::time_format,       &price_hint::datestamp_pattern,
            &price_hint::timestamp_pattern, &price_hint::volume_pattern,
            &price_hint::assoc_sp_d,        &price_hint::assoc_sp_t,
            &price_hint::assoc_sp_v,        &price_hint::decimal_separator,
            &price_hint::thousands_separator, &price_hint::field_separator,
            &price_hint::localtime};
}

void check_written_hints(FuzzedDataProvider& input)
{
    static constexpr const char* values[] = {
        "yahoo", "(Ceefax|CEEFAX) 5[0-9][0-9]", "<td>", "</identifier>", "&amp;", "&lt;b&gt;",
        "REPLACE_ALL <tr> |", ",", ".", " ", "\t", "HH:MM", "TIME_24", "NEAREST", "FIRST_AFTER",
        "-5", "a<price_hint>b", "</price_hint>"};
    std::vector<price_hint> hints(input.ConsumeIntegralInRange(0, 4));
    std::ostringstream file;
    for (price_hint& hint : hints) {
        for (auto field : fields())
            hint.*field = input.ConsumeBool()
                              ? values[input.ConsumeIntegralInRange<std::size_t>(0, std::size(values) - 1)]
                              : input.ConsumeRandomLengthString(16);
        hint.write(file);
        if (input.ConsumeBool())
            file << "text between blocks\n";
    }
    const std::vector<price_hint> back = read_price_hints(file.str());
    const std::string where = fuzz::shown(file.str());
    FUZZ_CHECK(back.size() == hints.size(), where);
    for (std::size_t i = 0; i < back.size(); ++i)
        for (auto field : fields())
            FUZZ_CHECK(back[i].*field == trimmed(hints[i].*field),
                       where + "\nfield " + fuzz::shown(hints[i].*field) + " read " + fuzz::shown(back[i].*field));
}

void check_any_text(FuzzedDataProvider& input)
{
    const std::string text = input.ConsumeRemainingBytesAsString();
    const std::vector<price_hint> hints = read_price_hints(text);
    std::ostringstream file;
    for (const price_hint& hint : hints)
        hint.write(file);
    const std::vector<price_hint> again = read_price_hints(file.str());
    FUZZ_CHECK(again == hints, fuzz::shown(text) + "\nwritten " + fuzz::shown(file.str()));
    // One block alone reads as the same hint as its element in the file.
    for (const price_hint& hint : hints) {
        std::ostringstream one;
        hint.write(one);
        FUZZ_CHECK(price_hint(one.str()) == hint, shown_hint(hint));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    if (input.ConsumeBool())
        check_written_hints(input);
    else
        check_any_text(input);
    return 0;
}

// A news page's bytes read as program text and its references decoded, beside glibc's iconv
// turning the same UTF-8 bytes into Windows-1252 in the same run. The figures to read are
// bytes_per_second and the time of each DecodeAndReferences row over the Iconv row of the same
// page and size:
//
//   bench_page_references
//
// The pages: "references" writes its symbols (currency, fractions, quotes, dashes, arrows, a
// Greek name) as named and numbered references between raw UTF-8 ones; "raw" writes every one
// raw, with ampersands that are no reference ("AT&T", "R&D"), as most pages are; "plain"
// holds no ampersand at all.
#include <benchmark/benchmark.h>

#include <iconv.h>

#include <cerrno>
#include <stdexcept>
#include <string>
#include <vector>

#include "platform/text_codec.h"
#include "web/character_references.h"

namespace {

enum page_kind { references = 0, raw = 1, plain = 2 };

// About 1 KB of a symbol-heavy business story.
std::string story_block(page_kind kind, int n)
{
    const std::string id = std::to_string(n);
    if (kind == references)
        return "Story " + id + ": Vodafone&rsquo;s shares rose 2&frac12;&#37; to &pound;1.25 "
               "(&euro;1.46, &yen;196) while &#147;investors&#148; weighed rates &ndash; BP "
               "fell 0.4&nbsp;% &mdash; \xE2\x80\x9Csaid\xE2\x80\x9D the desk&hellip; The "
               "&Delta; of the option was 0.35 &plusmn; 0.02, volume &times;3 &rarr; 1.2m "
               "shares &copy; 2006 &middot; Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale "
               "&#x2019;s caf&eacute; in Z&uuml;rich &sect;4 &para;2 &deg;C &micro;s "
               "&#917;&#965;&#961;&#974;&#960;&#951; &laquo;Euro&raquo; AT&T R&D &bull; "
               "&trade; &reg; &frac14; &frac34; &sup2; &le; &ge; &ne; &infin; &#8364;3bn "
               "and the FTSE 100 at 5,612.3 \xE2\x80\x94 up 12.4 points \xC2\xB7 more at 11\n";
    if (kind == raw)
        return "Story " + id + ": Vodafone\xE2\x80\x99s shares rose 2\xC2\xBD% to \xC2\xA3"
               "1.25 (\xE2\x82\xAC" "1.46, \xC2\xA5" "196) while \xE2\x80\x9Cinvestors"
               "\xE2\x80\x9D weighed rates \xE2\x80\x93 BP fell 0.4\xC2\xA0% \xE2\x80\x94 "
               "\xE2\x80\x9Csaid\xE2\x80\x9D the desk\xE2\x80\xA6 The \xCE\x94 of the option "
               "was 0.35 \xC2\xB1 0.02, volume \xC3\x97" "3 \xE2\x86\x92 1.2m shares \xC2\xA9 "
               "2006 \xC2\xB7 Soci\xC3\xA9t\xC3\xA9 G\xC3\xA9n\xC3\xA9rale \xE2\x80\x99s "
               "caf\xC3\xA9 in Z\xC3\xBCrich \xC2\xA7" "4 \xC2\xB6" "2 \xC2\xB0" "C \xC2\xB5s "
               "\xCE\x95\xCF\x85\xCF\x81\xCF\x8E\xCF\x80\xCE\xB7 \xC2\xAB" "Euro\xC2\xBB "
               "AT&T R&D \xE2\x80\xA2 \xE2\x84\xA2 \xC2\xAE \xC2\xBC \xC2\xBE \xC2\xB2 "
               "\xE2\x89\xA4 \xE2\x89\xA5 \xE2\x89\xA0 \xE2\x88\x9E \xE2\x82\xAC" "3bn and the "
               "FTSE 100 at 5,612.3 \xE2\x80\x94 up 12.4 points \xC2\xB7 more at 11\n";
    return "Story " + id + ": Vodafone shares rose 2.5 percent to 1.25 pounds while "
           "investors weighed rates - BP fell 0.4 percent, said the desk. The delta of the "
           "option was 0.35, volume three times 1.2m shares, Societe Generale in Zurich, more "
           "at 11. The FTSE 100 closed at 5,612.3, up 12.4 points, as miners and banks led "
           "the market higher on a day of thin trading before the holiday.\n";
}

const char* const page_names[] = {"references", "raw", "plain"};

std::string make_page(page_kind kind, std::size_t size)
{
    std::string page;
    for (int n = 0; page.size() < size; ++n)
        page += story_block(kind, n);
    return page;
}

// The page the run's arguments name, shown by its kind.
std::string page_of(benchmark::State& state)
{
    state.SetLabel(page_names[state.range(0)]);
    return make_page(static_cast<page_kind>(state.range(0)),
                     static_cast<std::size_t>(state.range(1)));
}

void count_bytes(benchmark::State& state, const std::string& page)
{
    state.SetBytesProcessed(static_cast<int64_t>(state.iterations()) *
                            static_cast<int64_t>(page.size()));
}

// The program's road for a page's text: the reply's bytes as program text, then its references.
void DecodeAndReferences(benchmark::State& state)
{
    const std::string page = page_of(state);
    for (auto _ : state) {
        platform::outside_text read = platform::decode_outside_text(page, "utf-8");
        decode_page_entities(read.text);
        benchmark::DoNotOptimize(read.text.data());
    }
    count_bytes(state, page);
}

// The references alone, over text already read (its symbols are Windows-1252 bytes).
void ReferencesOnly(benchmark::State& state)
{
    const std::string page = page_of(state);
    const std::string text = platform::decode_outside_text(page, "utf-8").text;
    for (auto _ : state) {
        std::string copy = text;
        decode_page_entities(copy);
        benchmark::DoNotOptimize(copy.data());
    }
    count_bytes(state, page);
}

// The reference: iconv from UTF-8 into Windows-1252 with transliteration, over the same bytes,
// into a buffer made once.
void Iconv(benchmark::State& state)
{
    const std::string page = page_of(state);
    const iconv_t cd = iconv_open("WINDOWS-1252//TRANSLIT", "UTF-8");
    if (cd == reinterpret_cast<iconv_t>(-1))
        throw std::runtime_error("iconv cannot convert UTF-8 into Windows-1252");
    std::vector<char> out(page.size() * 2);
    for (auto _ : state) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* in = const_cast<char*>(page.data());
        std::size_t in_left = page.size();
        char* to = out.data();
        std::size_t to_left = out.size();
        while (in_left > 0 && iconv(cd, &in, &in_left, &to, &to_left) == static_cast<std::size_t>(-1)) {
            if (errno != EILSEQ && errno != EINVAL)
                break;
            ++in;  // a byte it cannot read: skipped, as a converter of mixed text must
            --in_left;
        }
        benchmark::DoNotOptimize(out.data());
        benchmark::ClobberMemory();
    }
    iconv_close(cd);
    count_bytes(state, page);
}

void page_args(benchmark::internal::Benchmark* b)
{
    for (const int kind : {references, raw, plain})
        for (const int size : {64 << 10, 1 << 20, 4 << 20})
            b->Args({kind, size});
    b->ArgNames({"page", "bytes"});
    b->Unit(benchmark::kMicrosecond);
}

BENCHMARK(DecodeAndReferences)->Apply(page_args);
BENCHMARK(ReferencesOnly)->Apply(page_args);
BENCHMARK(Iconv)->Apply(page_args);

} // namespace

BENCHMARK_MAIN();

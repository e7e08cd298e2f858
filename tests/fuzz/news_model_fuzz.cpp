// The news event model file and the concept lists. A model's classification agrees with a
// slower reading that scores every event type by matching its keywords one at a time (the
// model first tries all of a type's keywords as one expression); whatever the file holds, the
// types come out in rank order, the connotation lists sorted and clean. A concept list written
// one term a line loads back as exactly those terms, each counted once.
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <set>

#include <fuzzer/FuzzedDataProvider.h>

#include "fuzz_support.h"
#include "news/concept_lists.h"
#include "news/mfi_scale.h"

namespace {

// Keywords as the model files hold them: words and phrases, some written as expressions.
std::string keyword(FuzzedDataProvider& input)
{
    static constexpr const char* known[] = {
        "takeover",  "bid",        "profit warning", "merger\\W+talks", "shares? (rise|fall)",
        "\\bcut\\b", "dividend",   "^Chairman",      "results$",        "(?i)BUY",
        "[0-9]+p",   "a.c",        "\\Qrate (up)",   "ab\\Ecd",         "x{2,}",
        "(?:loss)",  "(?<n>debt)", "\\d",            "rise|fall",       "(?#note)fine"};
    if (input.ConsumeIntegralInRange(0, 4) != 0)
        return known[input.ConsumeIntegralInRange<std::size_t>(0, std::size(known) - 1)];
    std::string word;
    for (const char c : input.ConsumeRandomLengthString(12))
        if (c != '<' && c != '\t' && c != '\n' && c != '\r')
            word += c;
    return word;
}

std::string body_text(FuzzedDataProvider& input)
{
    static constexpr const char* pieces[] = {
        "Takeover",  " bid ",      "profit warning", "merger - talks", "shares rise",
        " cut ",     "dividend",   "Chairman",       "results",        "buy",
        "120p",      "abc",        "rate (up)",      "abcd",           "xxx",
        "loss",      "debt",       "7",              "fall",           "fine",
        " ",         "\n",         "cutting",        "SHARES FALL"};
    std::string body;
    const int n = input.ConsumeIntegralInRange(0, 8);
    for (int i = 0; i < n; ++i)
        body += input.ConsumeIntegralInRange(0, 5) == 0
                    ? input.ConsumeRandomLengthString(8)
                    : pieces[input.ConsumeIntegralInRange<std::size_t>(0, std::size(pieces) - 1)];
    return body;
}

// The classification rule read plainly: ranks from the highest down, negative ranks never;
// the first rank with a type whose keywords match decides, the highest share of matching
// keywords wins, the first type on a tie.
const news_event_type* slow_classify(const MFI_scale& model, const std::string& body)
{
    const auto& types = model.get_event_types();
    std::vector<double> ranks;
    for (const auto& type : types)
        ranks.push_back(type.MFI.value1);
    std::sort(ranks.begin(), ranks.end());
    ranks.erase(std::unique(ranks.begin(), ranks.end()), ranks.end());
    for (auto rank = ranks.rbegin(); rank != ranks.rend(); ++rank) {
        if (!(*rank >= 0.0))
            break;
        const news_event_type* best = nullptr;
        double best_score = 0.0;
        for (const auto& type : types) {
            if (type.MFI.value1 != *rank)
                continue;
            const double score = MFI_scale::phrase_set(type.keywords, true).share_in(body);
            if (score > best_score) {
                best = &type;
                best_score = score;
            }
        }
        if (best)
            return best;
    }
    return nullptr;
}

void check_model_invariants(const MFI_scale& model, const std::string& where)
{
    const auto& types = model.get_event_types();
    FUZZ_CHECK(std::is_sorted(types.begin(), types.end(), news_event_type_less), where);
    for (const auto* list : {&model.get_positive_connotation(), &model.get_negative_connotation()}) {
        FUZZ_CHECK(std::is_sorted(list->begin(), list->end()), where);
        for (const auto& word : *list)
            FUZZ_CHECK(!word.empty() && word.find_first_of("\t\n\r") == std::string::npos &&
                           word.front() != ' ' && word.back() != ' ',
                       where);
    }
}

void check_classification(FuzzedDataProvider& input)
{
    std::string file;
    const int types = input.ConsumeIntegralInRange(0, 5);
    for (int t = 0; t < types; ++t) {
        file += "<news_event_type>\n <name> TYPE" + std::to_string(t) + " </name>\n <MFI> " +
                std::to_string(input.ConsumeIntegralInRange(-1, 3)) + " 0.25 0.75 </MFI>\n" +
                " <max_pos> 0.6 </max_pos> <max_neg> -0.6 </max_neg>\n <keywords>\n";
        const int words = input.ConsumeIntegralInRange(0, 4);
        for (int w = 0; w < words; ++w)
            file += "  " + keyword(input) + "\n";
        file += " </keywords>\n <positive> rise\tup </positive>\n <negative> fall </negative>\n"
                "</news_event_type>\n";
    }
    file += "<positive_connotation>\nrise\ngain\n</positive_connotation>\n"
            "<negative_connotation>\nfall\nloss\n</negative_connotation>\n"
            "<integrity>\n1 built for the fuzz run\n</integrity>\n";
    MFI_scale model;
    model.parse(file);
    const std::string where = fuzz::shown(file);
    FUZZ_CHECK(model.get_event_types().size() == static_cast<std::size_t>(types), where);
    check_model_invariants(model, where);

    for (int round = 0; round < 3 && input.remaining_bytes() > 0; ++round) {
        news_article article;
        article.body = body_text(input);
        model.classify_article(article);
        const news_event_type* expected = slow_classify(model, article.body);
        const std::string what = where + " body " + fuzz::shown(article.body) + " got " +
                                 article.closest_event_type;
        if (expected == nullptr) {
            FUZZ_CHECK(article.closest_event_type == "UNCLASSIFIED" && article.mfi_.value1 == 1 &&
                           article.mfi_.value2 == 0.5 && article.mfi_.value3 == 0.5,
                       what);
        } else {
            FUZZ_CHECK(article.closest_event_type == expected->name &&
                           article.mfi_.value1 == expected->MFI.value1,
                       what);
        }
        FUZZ_CHECK(std::isfinite(article.mfi_.value4) && std::fabs(article.mfi_.value4) <= 1.0, what);
    }
}

void check_any_model(FuzzedDataProvider& input)
{
    const std::string body = input.ConsumeRandomLengthString(64);
    const std::string text = input.ConsumeRemainingBytesAsString();
    MFI_scale model;
    model.parse(text);
    check_model_invariants(model, fuzz::shown(text));
    news_article article;
    article.body = body;
    model.classify_article(article);
    FUZZ_CHECK(!article.closest_event_type.empty() || !model.get_event_types().empty(),
               fuzz::shown(text));
}

void check_concept_lists(FuzzedDataProvider& input)
{
    static const std::string folder = [] {
        const std::string f = fuzz::scratch_folder() + "/archive";
        std::filesystem::create_directories(f);
        return f;
    }();
    // Terms as a build writes them: one a line, each followed by a line feed.
    std::set<std::string> terms;
    std::string list;
    const int n = input.ConsumeIntegralInRange(0, 10);
    for (int i = 0; i < n; ++i) {
        std::string term;
        for (const char c : input.ConsumeRandomLengthString(16))
            if (c != '\n' && c != '\r')
                term += c;
        list += term + "\n";
        terms.insert(term);
    }
    fuzz::write_file(folder + "/all_concept.list", list);
    // The names file: any bytes.
    const std::string names = input.ConsumeRemainingBytesAsString();
    fuzz::write_file(folder + "/all_name.list", names);

    concept_lists lists;
    load_concept_lists(folder + (input.ConsumeBool() ? "/" : ""), lists);
    std::set<std::string> loaded;
    for (const auto& [term, count] : lists.concept_map) {
        FUZZ_CHECK(count == 1, fuzz::shown(list));
        loaded.insert(term);
    }
    FUZZ_CHECK(loaded == terms, fuzz::shown(list));
    for (const auto& [term, count] : lists.proper_name_map)
        FUZZ_CHECK(count == 1, fuzz::shown(names));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    FuzzedDataProvider input(data, size);
    switch (input.ConsumeIntegralInRange(0, 2)) {
    case 0: check_classification(input); break;
    case 1: check_any_model(input); break;
    default: check_concept_lists(input); break;
    }
    return 0;
}

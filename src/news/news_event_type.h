#pragma once
// One kind of news event of the news model: its name and MFI values, the regular expressions
// that detect it in an article, the words that tell good from bad news of it, and what it
// contributes to an article's connotation. Each word-list entry is a phrase (one line of its
// element in the model file).
#include <string>
#include <string_view>
#include <vector>

#include "news/mfi.h"

class news_event_type {
public:
    // Sets the fields from the text of one <news_event_type> element, each element looked for
    // from the start of the text. Missing texts read "", missing numbers -1, a missing <MFI>
    // keeps the values, a missing list is empty.
    void read_tagged_text(std::string_view text);

    std::string name = "UNCLASSIFIED";
    std::string category = "COMPANY";
    std::string remark;
    std::string prototype;
    ::MFI MFI{1, 0.5, 0.5};
    std::vector<std::string> keywords;
    double max_pos = 0;
    double max_neg = 0;
    std::vector<std::string> positive;
    std::vector<std::string> negative;
    std::vector<std::string> antecedent;
    std::vector<std::string> consequence;
};

// By value 1 of the MFI values: the order the model keeps its types in.
inline bool news_event_type_less(const news_event_type& a, const news_event_type& b)
{
    return a.MFI.value1 < b.MFI.value1;
}

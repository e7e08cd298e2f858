#pragma once
// The four numbers the news model attaches to every news event type and, through the
// classification, to every news article. Value 1 ranks event types; values 2 and 3 travel
// with the type; value 4 is an article's connotation (how good or bad the news is).
#include <iosfwd>
#include <string_view>

class MFI {
public:
    MFI() = default;
    // Value 4 starts at 0.
    MFI(double v1, double v2, double v3) : value1(v1), value2(v2), value3(v3) {}
    bool operator==(const MFI&) const = default;

    // "<MFI> v1 v2 v3 v4 </MFI>" with the stream's precision, no line end.
    std::ostream& write_tagged_text(std::ostream& out) const;
    // The numbers of the first <MFI> element of the text, or of the whole text when it holds
    // none. Fewer than three words change nothing; exactly three leave value 4 alone; a word
    // that is not a number reads -1.
    void read_tagged_text(std::string_view text);

    double value1 = 0;
    double value2 = 0.5;
    double value3 = 0.5;
    double value4 = 0;
};

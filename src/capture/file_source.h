#pragma once
// A local text file that another program keeps up to date. When due, the source reads the
// file named by `filename` whole (the path exactly as stored) and runs its post-processing
// on it; a missing or unreadable file gives an empty text and the schedule moves on. Nothing
// is appended to the text. Not due on Saturdays and Sundays.
//
// The price and news kinds (file_price_source.h, file_news_source.h) share all of this and
// differ in their kind (and with it their block's root tag), their log lines and where the
// extraction sends the text.
#include <string>

#include "capture/scheduled_source.h"

class file_source : public scheduled_source {
public:
    source_kind kind() const final { return kind_; }
    void write_config(std::ostream& out) const override;
    void update() override;

    std::string get_filename() const { return filename; }
    std::string get_place() const override { return filename; }
    void set_filename(const std::string& v) { filename = v; }

protected:
    explicit file_source(source_kind kind);
    // From the content of one block; a `localtime` that is not a number reads as 0.
    file_source(source_kind kind, const std::string& block);

    std::string filename;

private:
    source_kind kind_;
};

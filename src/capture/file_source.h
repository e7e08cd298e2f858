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
#include "capture/text_format.h"

class file_source : public scheduled_source {
public:
    source_kind kind() const final { return kind_; }
    std::string get_identifier() const override { return identifier; }
    void write_config(std::ostream& out) const override;
    void update() override;
    std::string get_market_subgroups() const override { return market_subgroups; }

    std::string get_filename() const { return filename; }
    std::string get_name() const { return name; }
    const text_format& get_text_format() const { return format; }
    std::string get_post_processing() const override { return post_processing; }

    void set_name(const std::string& v) { name = v; }
    void set_identifier(const std::string& v) { identifier = v; }
    void set_filename(const std::string& v) { filename = v; }
    void set_market_subgroups(const std::string& v) { market_subgroups = v; }
    void set_post_processing(const std::string& v) { post_processing = v; }

protected:
    explicit file_source(source_kind kind);
    // From the content of one block; a `localtime` that is not a number reads as 0.
    file_source(source_kind kind, const std::string& block);

    std::string filename;
    std::string market_subgroups;
    std::string name;
    std::string identifier;
    text_format format = stored_text_format({}, file_format_layout);
    std::string post_processing;

private:
    source_kind kind_;
};

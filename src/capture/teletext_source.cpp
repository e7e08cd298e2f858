#include "capture/teletext_source.h"

#include <filesystem>
#include <ostream>

#include "capture/source_blocks.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/file_text.h"
#include "text/tagged_text.h"
#include "web/post_processing.h"

namespace {

// The block as teletext sources write it; its text format keeps the local time as a number
// and no thousands separator.
constexpr block_line teletext_lines[] = {
    {"channel"},
    {"page"},
    {"update_rate", block_field::update_rate, true},
    {"start", block_field::start, true},
    {"stop", block_field::stop, true},
    {"name", block_field::name, true},
    {"identifier", block_field::identifier},
    {"market_subgroups", block_field::market_subgroups},
    {{}, block_field::text_format},
    {"post_processing", block_field::post_processing},
};
constexpr block_form teletext_form{teletext_lines, teletext_format_layout};

} // namespace

teletext_source::teletext_source() : scheduled_source(false, teletext_form) {}

teletext_source::teletext_source(const std::string& block, std::string folder)
    : scheduled_source(false, teletext_form), export_folder(std::move(folder))
{
    channel = source_value(block, "channel");
    page = string_to_int(source_value(block, "page"));
    log_activity(channel);
    read_fields(block);
    const std::string localtime_text = source_value(block, "localtime");
    double hours = 0.0;
    if (!try_string_to_double(localtime_text, hours))
        log_error("Teletext Source : localtime is not a number : \"" + localtime_text +
                  "\" : " + channel + " " + int_to_string(page) + " : read as 0");
    log_activity("Teletext Source : Created  " + channel);
}

teletext_source::~teletext_source()
{
    log_activity("Teletext Source : Destroyed : " + channel + " " + int_to_text(page));
}

void teletext_source::write_config(std::ostream& out) const
{
    write_block(out, {{"channel", channel}, {"page", int_to_string(page)}});
}

std::string teletext_source::get_place() const
{
    return channel + " " + int_to_string(page);
}

price_origin teletext_source::prices_origin() const
{
    return channel == demo_channel ? price_origin::simulated : price_origin::real;
}

void teletext_source::update()
{
    run_update([this] { read_export_file(); });
}

void teletext_source::read_export_file()
{
    const std::string where = channel + " page " + int_to_string(page);
    const std::string path = teletext_export_path(export_folder, channel, page);
    if (path.empty()) {
        log_error("Teletext Source : not a valid channel or page : " + where);
        report_failure("not a valid channel or page");
        return;
    }
    std::error_code error;
    const bool exported = std::filesystem::exists(path, error);
    if (refuse_oversize_file(path))
        return;
    outside_file read = read_outside_file(path);
    if (!read.refused.empty()) {
        log_error("Teletext Source : " + path + " : " + read.refused);
        report_failure(read.refused);
        return;
    }
    if (!read.text.empty() && read.text == last_file_text) {
        log_activity("Read from Teletext : " + where + " : unchanged");
        report_unchanged();
        // The exporter writes a page once a period and renames it into place: a read that
        // meets it at work finds the page it replaces, and a whole period on, the page after
        // it. Looked at again shortly, the page being written is read, not passed over; a
        // page still unchanged then waits its period.
        if (!looked_again) {
            looked_again = true;
            look_again_after(unchanged_page_retry_seconds);
        }
        return;
    }
    looked_again = false;
    last_file_text = read.text;
    text = std::move(read.text);
    apply_post_processing(common.post_processing, text);
    log_activity("Read from Teletext : " + where);
    if (!exported)
        report_failure("page not exported: " + std::filesystem::path(path).filename().string());
}

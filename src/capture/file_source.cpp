#include "capture/file_source.h"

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

// The block as both file kinds write it; its text format keeps the local time as a number and
// no thousands separator.
constexpr block_line file_lines[] = {
    {"filename"},
    {"update_rate", block_field::update_rate, true},
    {"start", block_field::start, true},
    {"stop", block_field::stop, true},
    {"name", block_field::name, true},
    {"identifier", block_field::identifier},
    {"market_subgroups", block_field::market_subgroups},
    {{}, block_field::text_format},
    {"post_processing", block_field::post_processing, true},
};
constexpr block_form file_form{file_lines, file_format_layout};

} // namespace

file_source::file_source(source_kind kind) : scheduled_source(false, file_form), kind_(kind) {}

file_source::file_source(source_kind kind, const std::string& block)
    : scheduled_source(false, file_form), kind_(kind)
{
    filename = source_value(block, "filename");
    read_fields(block);
}

void file_source::write_config(std::ostream& out) const
{
    write_block(out, {{"filename", filename}});
}

void file_source::update()
{
    run_update([this] {
        // Only a plain file is read: a pipe or a device named here would hold the capture
        // thread until something writes to it, and a folder holds no text.
        std::error_code error;
        const auto status = std::filesystem::status(filename, error);
        if (!std::filesystem::exists(status)) {
            report_failure("no file " + filename);
        } else if (!std::filesystem::is_regular_file(status)) {
            log_error("Data Capture : not a plain file : " + filename);
            report_failure("not a plain file: " + filename);
            return;
        } else if (refuse_oversize_file(filename)) {
            return;
        }
        // A file may be written in UTF-8, Windows-1252, a mix of both, UTF-16 or UTF-32, or in
        // the set its own declaration names.
        outside_file read = read_outside_file(filename);
        if (!read.refused.empty()) {
            text.clear();
            log_error("Data Capture : " + filename + " : " + read.refused);
            report_failure(read.refused);
            return;
        }
        text = std::move(read.text);
        apply_post_processing(common.post_processing, text);
        log_activity("Read from File : " + filename);
    });
}

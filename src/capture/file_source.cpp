#include "capture/file_source.h"

#include <filesystem>
#include <ostream>

#include "capture/source_blocks.h"
#include "runtime/logs.h"
#include "text/conversions.h"
#include "text/file_text.h"
#include "text/tagged_text.h"
#include "web/post_processing.h"

file_source::file_source(source_kind kind) : scheduled_source(false), kind_(kind) {}

file_source::file_source(source_kind kind, const std::string& block)
    : scheduled_source(false), kind_(kind)
{
    filename = source_value(block, "filename");
    update_rate = string_to_int(source_value(block, "update_rate"));
    start = stored_time_to_fraction(source_value(block, "start"));
    stop = stored_time_to_fraction(source_value(block, "stop"));
    name = source_value(block, "name");
    identifier = source_value(block, "identifier");
    market_subgroups = source_value(block, "market_subgroups");
    format = read_text_format(block, file_format_layout);
    post_processing = source_value(block, "post_processing");
}

void file_source::write_config(std::ostream& out) const
{
    const char* const root_tag = source_kind_name(kind_);
    out << '<' << root_tag << ">\n";
    write_source_element(out, "filename", filename);
    write_source_element(out, "update_rate", int_to_string(update_rate), true);
    write_source_element(out, "start", fraction_to_stored_time(start), true);
    write_source_element(out, "stop", fraction_to_stored_time(stop), true);
    write_source_element(out, "name", name, true);
    write_source_element(out, "identifier", identifier);
    write_source_element(out, "market_subgroups", market_subgroups);
    write_text_format(out, format, file_format_layout);
    write_source_element(out, "post_processing", post_processing, true);
    out << "</" << root_tag << ">\n";
    out.flush();
}

void file_source::update()
{
    run_update([this] {
        std::error_code error;
        if (!std::filesystem::is_regular_file(filename, error))
            report_failure("no file " + filename);
        else if (refuse_oversize_file(filename))
            return;
        text = read_file_to_string(filename);
        apply_post_processing(post_processing, text);
        log_activity("Read from File : " + filename);
    });
}

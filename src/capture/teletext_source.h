#pragma once
// A broadcast teletext page. The outside decoder program exports each page a teletext source
// names into "<channel>_<page>.txt" in the installation's temporary folder (the export
// folder the source is given); when due, the source reads that file whole and runs its
// post-processing on it. A source without an export folder reads nothing.
//
// The channel and the page name a file, so they are checked before they do: a channel is
// letters, digits, "_" and "-", a page a number from 100 to 899. A source with anything else
// reads nothing and logs why, and its schedule moves on as after a missing file.
//
// The decoder rewrites a page's file when the page changes; a file read again unchanged would
// give the same prices a second time, so an unchanged file gives an empty text. The first
// unchanged read after a change is followed by another one a few seconds later (a read that
// came as the page was being rewritten), the next ones by the source's period.
#include <string>

#include "capture/scheduled_source.h"
#include "capture/teletext_pages.h"

// How soon an unchanged page is read again, once after each change.
inline constexpr int unchanged_page_retry_seconds = 5;

class teletext_source : public scheduled_source {
public:
    teletext_source();
    // From the content of one <teletext_source> block; export_folder: where the decoder writes
    // the pages (no trailing "/"). A `localtime` that is missing or not a number reads as 0
    // and is logged.
    teletext_source(const std::string& block, std::string export_folder);
    ~teletext_source() override;

    source_kind kind() const final { return source_kind::teletext; }
    void write_config(std::ostream& out) const override;
    void update() override;
    price_origin prices_origin() const override;

    std::string get_channel() const { return channel; }
    int get_page() const { return page; }
    std::string get_place() const override;
    // The folder the exported page files are read from (no trailing "/").
    std::string get_export_folder() const { return export_folder; }

    void set_channel(const std::string& v) { channel = v; }
    void set_page(int v) { page = v; }
    void set_export_folder(const std::string& v) { export_folder = v; }

private:
    void read_export_file();

    std::string channel;
    int page = 0;
    std::string export_folder;
    // The file's text at the last read, to tell an unchanged export.
    std::string last_file_text;
    // An unchanged read was looked at again since the page last changed.
    bool looked_again = false;
};

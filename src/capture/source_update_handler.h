#pragma once
// Where the capture thread hands every non-empty text it fetched: the main window's source
// dispatch implements this. The call runs on the capture thread with the Data Capture
// window's update-in-progress flag set; the texts are copies the receiver may keep.
#include <string>

#include "capture/data_source.h"

// One captured text and what the capture thread knows of its source.
struct captured_text {
    std::string text;
    std::string identifier;
    // The source's kind name ("teletext_source", "web_price_source", ..., "Unknown Origin").
    std::string kind;
    // Names separated by white space.
    std::string market_subgroups;
    // The post-processing commands the source has already run on the text.
    std::string post_processing;
};

class source_update_handler {
public:
    virtual ~source_update_handler() = default;

    virtual void handle_source_update(const std::string& text, const std::string& identifier,
                                    const std::string& kind,
                                    const std::string& market_subgroups) = 0;

    // What the capture thread calls. A receiver that can tell what the text yielded answers
    // it; by default the text goes to handle_source_update and the yield is unknown.
    virtual capture_yield handle_captured_text(const captured_text& captured)
    {
        handle_source_update(captured.text, captured.identifier, captured.kind,
                             captured.market_subgroups);
        return {};
    }
};

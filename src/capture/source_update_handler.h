#pragma once
// Where the capture thread hands every non-empty text it fetched: the main window's source
// dispatch implements this. The call runs on the capture thread with the Data Capture
// window's update-in-progress flag set; the four texts are copies the receiver may keep.
#include <string>

class source_update_handler {
public:
    virtual ~source_update_handler() = default;

    // kind: the source's kind name ("teletext_source", "web_price_source", ...,
    // "Unknown Origin"); market_subgroups: names separated by white space.
    virtual void handle_source_update(const std::string& text, const std::string& identifier,
                                    const std::string& kind,
                                    const std::string& market_subgroups) = 0;
};

#pragma once
// Where the capture thread hands every non-empty text it fetched: the main window's source
// dispatch implements this. The call runs on the capture thread with the capture's
// update-in-progress flag raised; the texts are copies the receiver may keep.
#include <chrono>
#include <string>
#include <thread>

#include "capture/data_source.h"

// One captured text and what the capture thread knows of its source.
struct captured_text {
    std::string text;
    // The source that read it (data_source::identity): its kind and its place.
    source_identity source;
    // The source's identifier (data_source::get_identifier): for prices the layout the page
    // is read by, which many sources may share; for news the origin of its articles.
    std::string identifier;
    // Names separated by white space.
    std::string market_subgroups;
    // The post-processing commands the source has already run on the text.
    std::string post_processing;
    // Whose prices the text holds (data_source::prices_origin).
    price_origin origin = price_origin::real;
};

// Where the receiver of a captured text pauses between the items it works through (shares,
// articles), holding no lock: the one moment at which capture can be stopped while a text is
// worked through. The capture thread's pause lowers its update-in-progress flag while it
// lasts, and tells the receiver once Stop has been pressed, so that a long page is left
// between two shares rather than worked through to its end; this one only waits.
class handover_pause {
public:
    virtual ~handover_pause() = default;
    // Waits for the duration (not at all for 0).
    virtual void pause(std::chrono::milliseconds duration)
    {
        if (duration.count() > 0)
            std::this_thread::sleep_for(duration);
    }
    // True once the receiver should leave the rest of the text alone; asked after each pause.
    virtual bool stop_requested() const { return false; }
};

// A pause that only waits, for texts handed over outside capture.
inline handover_pause& waiting_pause()
{
    static handover_pause pause;
    return pause;
}

class source_update_handler {
public:
    virtual ~source_update_handler() = default;

    // What the capture thread calls; the receiver pauses at `pauses` between items. What the
    // text yielded; unknown when the receiver cannot tell.
    virtual capture_yield handle_captured_text(const captured_text& captured,
                                               handover_pause& pauses) = 0;

    // Work the receiver put off at an earlier text, while another command had a share's files
    // (a correction of stored news), tried again: the capture thread calls this at the start
    // of every pass, whatever the pass reads, with the update-in-progress flag raised.
    virtual void make_put_off_work(handover_pause& /*pauses*/) {}
    // What is left undone of it ("2 news corrections (ABC.LSE: 2)"); "" when nothing is.
    virtual std::string put_off_work_left() const { return {}; }

    // A text handed over outside capture (tools, tests), as the source read it: its pauses
    // only wait.
    capture_yield handle_source_update(const std::string& text, const source_identity& source,
                                       const std::string& identifier,
                                       const std::string& market_subgroups)
    {
        return handle_captured_text({text, source, identifier, market_subgroups, {}},
                                    waiting_pause());
    }
};

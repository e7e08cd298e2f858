#pragma once
// The main window's status bar: the panels of the run state (data capture, processing, system
// health, uptime, user), which follow its texts from whichever thread changes them, and the
// region panel, shown while the region in use is not the setup's. The window fixes its width
// from what the panels need. Made once with the window, on its thread.
#include <QObject>
#include <array>
#include <string>

#include "app/run_state.h"

class QLabel;
class QStatusBar;
class program_context;

class main_status_bar : public QObject {
public:
    // Fills `bar` with the panels; `bar`, `run` and `context` outlive this object, whose
    // owner clears the run state's listener before it goes.
    main_status_bar(QStatusBar& bar, run_state& run, const program_context& context);

    // The width the window takes: at least `least`, with room for the panels and the region
    // panel, which names the region in full where the window then takes at most nine tenths
    // of `screen_width`, else by its code alone (the full text in its tip). The panel's
    // notice is shown by show_region_notice.
    int fit_width(int least, int screen_width);
    // The region panel shown, or hidden, as the region in use now asks.
    void show_region_notice();
    // The System Health panel's tip: what makes it POOR, "" when nothing does.
    void set_health_tip(const std::string& problem);

private:
    void show_status_text(int panel, const std::string& text);

    QStatusBar& bar_;
    const program_context& context_;
    std::array<QLabel*, run_state::status_panels> panels_{};
    QLabel* region_ = nullptr;
    bool region_in_full_ = true;
};

#include "ui/app/main_status_bar.h"

#include <QLabel>
#include <QLayout>
#include <QStatusBar>
#include <QThread>
#include <algorithm>

#include "context/program_context.h"
#include "platform/text_codec.h"

namespace {

// The widths the status panels are given at the least; each grows to its longest text.
constexpr std::array<int, run_state::status_panels> status_panel_widths = {100, 100, 120,
                                                                               110, 50};
const std::array<const char*, run_state::status_panels> status_panel_longest_texts = {
    "Datacapture : OFF", "Processing : OFF", "System Health : GOOD", "Uptime : 00:00:00",
    "Current User : ANONYMOUS"};

// Room in a status panel beside its text: the sunken frame and a pixel of air on each side.
// No more, so that six panels fit the width of a 720-pixel screen.
constexpr int status_panel_padding = 4;
// The codes of the regions the Regional Settings menu chooses.
constexpr std::array<const char*, 3> region_codes = {"UK", "US", "EU"};

QString region_panel_text(const std::string& code, bool in_full)
{
    const QString name = platform::cp1252_to_qstring(code);
    return in_full ? QStringLiteral("Region : ") + name : name;
}

} // namespace

main_status_bar::main_status_bar(QStatusBar& bar, run_state& run, const program_context& context)
    : bar_(bar), context_(context)
{
    const QFontMetrics metrics(bar.font());
    for (int panel = 0; panel < run_state::status_panels; ++panel) {
        const auto at = static_cast<std::size_t>(panel);
        auto* label = new QLabel(platform::cp1252_to_qstring(run.status_text(panel)));
        label->setObjectName(QStringLiteral("StatusPanel%1").arg(panel));
        label->setFrameStyle(QFrame::Panel | QFrame::Sunken);
        const int text_width =
            metrics.horizontalAdvance(QString::fromLatin1(status_panel_longest_texts[at])) +
            status_panel_padding;
        label->setMinimumWidth(std::max(status_panel_widths[at], text_width));
        bar.addPermanentWidget(label, panel == run_state::status_panels - 1 ? 1 : 0);
        panels_[at] = label;
    }
    // Hidden until the window's width is fixed (fit_width), which gives it its room.
    region_ = new QLabel;
    region_->setObjectName(QStringLiteral("RegionPanel"));
    region_->setFrameStyle(QFrame::Panel | QFrame::Sunken);
    region_->hide();
    bar.addPermanentWidget(region_);
    bar.setSizeGripEnabled(false);

    run.set_status_listener([this](int panel, const std::string& text) {
        if (QThread::currentThread() == thread()) {
            show_status_text(panel, text);
            return;
        }
        QMetaObject::invokeMethod(
            this, [this, panel, text] { show_status_text(panel, text); }, Qt::QueuedConnection);
    });
}

void main_status_bar::show_status_text(int panel, const std::string& text)
{
    if (panel >= 0 && panel < run_state::status_panels)
        panels_[static_cast<std::size_t>(panel)]->setText(platform::cp1252_to_qstring(text));
}

int main_status_bar::fit_width(int least, int screen_width)
{
    // 620 pixels held the five status panels in the fonts the form was drawn for; the panels
    // here take their texts' widths, and the window is as wide as they need.
    // The region panel, hidden most of the time, has its room in that width all along: the last
    // panel, which stretches, holds it while the panel is hidden, and the window keeps its width
    // when the panel shows.
    const QFontMetrics metrics(region_->font());
    int widest_notice = 0;
    int widest_code = 0;
    for (const char* code : region_codes) {
        widest_notice =
            std::max(widest_notice, metrics.horizontalAdvance(region_panel_text(code, true)));
        widest_code =
            std::max(widest_code, metrics.horizontalAdvance(region_panel_text(code, false)));
    }
    // The other panels, and the room between them and the region panel.
    const int others = bar_.sizeHint().width() + std::max(0, bar_.layout()->spacing());
    const int in_full = std::max(least, others + widest_notice + status_panel_padding);
    // In full where the window then leaves room for its frame and to move it.
    region_in_full_ = in_full * 10 <= screen_width * 9;
    const int region_width = (region_in_full_ ? widest_notice : widest_code) + status_panel_padding;
    region_->setMinimumWidth(region_width);
    return std::max(least, others + region_width);
}

void main_status_bar::show_region_notice()
{
    // The setup's region is in the tip.
    const std::string notice = context_.region_notice();
    region_->setText(notice.empty() ? QString()
                                    : region_panel_text(context_.region_code(), region_in_full_));
    region_->setToolTip(platform::cp1252_to_qstring(notice));
    region_->setVisible(!notice.empty());
}

void main_status_bar::set_health_tip(const std::string& problem)
{
    panels_[2]->setToolTip(platform::cp1252_to_qstring(problem));
}

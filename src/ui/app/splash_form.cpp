/*
 * Shows start-up progress in a fixed-size window: a logo, a percentage bar and a status line
 * stacked from top to bottom. The constructor builds the widgets first and loads the logo last,
 * because load_logo puts the picture into a label that must already exist. A logo that is absent
 * or unreadable leaves the label empty, and progress and status still work.
 */
#include "ui/app/splash_form.h"

#include <QFileInfo>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QStatusBar>
#include <QVBoxLayout>
#include <cmath>

#include "context/program_context.h"
#include "platform/text_codec.h"
#include "runtime/logs.h"

TSplash2Form::TSplash2Form(const program_context& context, QWidget* parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("Splash2Form"));
    setWindowTitle(QStringLiteral("Velmora Basic Edition"));
    setFixedSize(484, 367);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    SplashImage = new QLabel(this);
    SplashImage->setObjectName(QStringLiteral("SplashImage"));
    SplashImage->setFixedSize(475, 275);
    SplashImage->setAlignment(Qt::AlignCenter);
    layout->addWidget(SplashImage, 0, Qt::AlignHCenter);

    GroupBox2 = new QGroupBox(this);
    GroupBox2->setObjectName(QStringLiteral("GroupBox2"));
    // The width left between the side margins: 484 less 4 on each side is 476.
    GroupBox2->setFixedWidth(476);
    auto* gauge_layout = new QHBoxLayout(GroupBox2);
    gauge_layout->setContentsMargins(6, 6, 6, 6);
    CGauge = new QProgressBar(GroupBox2);
    CGauge->setObjectName(QStringLiteral("CGauge"));
    // ShowProgress clamps to this same range.
    CGauge->setRange(0, 100);
    CGauge->setValue(0);
    CGauge->setFixedHeight(22);
    CGauge->setAlignment(Qt::AlignCenter);
    CGauge->setStyleSheet(QStringLiteral(
        "QProgressBar { background: #0000ff; color: white; border: 1px solid #000080; "
        "text-align: center; }"
        "QProgressBar::chunk { background: #00ff00; }"));
    gauge_layout->addWidget(CGauge);
    layout->addWidget(GroupBox2, 0, Qt::AlignHCenter);
    // Takes up the spare height, which keeps the status bar at the bottom edge.
    layout->addStretch(1);

    StatusBar = new QStatusBar(this);
    StatusBar->setObjectName(QStringLiteral("StatusBar"));
    StatusBar->setSizeGripEnabled(false);
    layout->addWidget(StatusBar);

    load_logo(context);
}

TSplash2Form::~TSplash2Form() = default;

void TSplash2Form::load_logo(const program_context& context)
{
    const std::string path = context.installation_file("images/title/logo_03.bmp");
    const QString file = platform::path_to_qstring(path);
    // An absent picture is passed over silently; only one that exists but cannot be read is
    // logged.
    if (!QFileInfo::exists(file))
        return;
    QImage picture;
    if (!picture.load(file, "BMP")) {
        // A damaged picture must not stop the program from starting.
        log_error("Splash : cannot read the picture " + path);
        return;
    }
    SplashImage->setPixmap(QPixmap::fromImage(picture));
    has_logo_ = true;
}

// Takes a fraction of the whole and shows whole percents, cut off rather than rounded: 0.257 shows
// 25, 1.2 shows 100 and -0.1 shows 0.
void TSplash2Form::ShowProgress(double fraction)
{
    const double percent = fraction * 100.0;
    // NaN or infinity leaves the bar as it was; converting NaN to int would be undefined.
    if (!std::isfinite(percent))
        return;
    CGauge->setValue(static_cast<int>(std::clamp(std::trunc(percent), 0.0, 100.0)));
}

void TSplash2Form::ShowStatus(const std::string& text)
{
    // No time-out is given, so the message stays until another replaces it.
    StatusBar->showMessage(platform::cp1252_to_qstring(text));
}

#include "ui/charts/small_chart_window.h"

#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QStatusBar>

#include "platform/bitmap.h"
#include "platform/canvas.h"
#include "ui/common/buffered_client.h"

class small_chart_client : public buffered_client {
public:
    explicit small_chart_client(small_chart_window* window)
        : buffered_client(window, Qt::white), window_(window)
    {
    }

protected:
    void paint_buffer(platform::canvas& canvas) override
    {
        window_->FormPaint(canvas);
    }
    void resizeEvent(QResizeEvent*) override
    {
        if (window_->status_bar_) {
            const int h = window_->status_bar_->sizeHint().height();
            window_->status_bar_->setGeometry(0, height() - h, width(), h);
        }
        window_->FormResize();
    }

private:
    small_chart_window* window_;
};

small_chart_window::small_chart_window(QWidget* parent, const char* object_name,
                                       const QString& designed)
    : QMainWindow(parent, Qt::Window)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QLatin1String(object_name));
    setWindowTitle(designed);
    client_ = new small_chart_client(this);
    setCentralWidget(client_);
    status_bar_ = new QStatusBar(client_);
    status_bar_->setObjectName(QStringLiteral("StatusBar"));
    status_bar_->setSizeGripEnabled(false);
    status_label_ = new QLabel(status_bar_);
    status_bar_->addWidget(status_label_, 1);
    status_height_ = status_bar_->sizeHint().height();
}

small_chart_window::~small_chart_window() = default;

void small_chart_window::finish_construction(const QString& caption, const QString& status)
{
    setWindowTitle(caption);
    status_label_->setText(status);
    const int menu_height = menuWidget() ? menuWidget()->sizeHint().height() : 0;
    resize(300, 270 + menu_height);
    setMinimumSize(300, 270 + menu_height);
    client_->resize(300, 270);
    layout_chart(client_->width(), client_->height(), status_height_);
}

double small_chart_window::status_height() const { return status_height_; }

QWidget* small_chart_window::client() const { return client_; }

QString small_chart_window::status_text() const { return status_label_->text(); }

void small_chart_window::FormPaint(platform::canvas& canvas) { paint_chart(canvas); }

void small_chart_window::FormResize()
{
    layout_chart(client_->width(), client_->height(), status_height_);
    client_->update();
}

std::unique_ptr<platform::bitmap> small_chart_window::TakePicture()
{
    const int w = client_->width();
    const int h = client_->height() - static_cast<int>(status_height_);
    auto picture = std::make_unique<platform::bitmap>(w > 0 ? w : 0, h > 0 ? h : 0);
    if (!picture->empty()) {
        platform::canvas canvas(*picture);
        paint_chart(canvas);
    }
    return picture;
}

#pragma once
// What the small chart windows share (the simple, histogram, scatter and multi-chart
// windows): a top-level window of the stock chart that opened it, freed when it closes, whose
// client area its core object paints through a picture buffer, with a status bar of one
// panel standing inside the client area at its bottom. The data is built once by the core;
// a resize only lays the chart out again.
#include <QMainWindow>
#include <memory>

class QLabel;
class QStatusBar;

namespace platform {
class bitmap;
class canvas;
}

class small_chart_client;

class small_chart_window : public QMainWindow {
    Q_OBJECT
public:
    ~small_chart_window() override;

    // The paint handler's body: the core paints the client area.
    void FormPaint(platform::canvas& canvas);
    // The core lays the chart out for the client area; then a repaint.
    void FormResize();

    QWidget* client() const;
    QString status_text() const;
    // The client area painted afresh, the status bar left out.
    std::unique_ptr<platform::bitmap> TakePicture();

protected:
    // designed: the caption until the core gives its own.
    small_chart_window(QWidget* parent, const char* object_name, const QString& designed);

    virtual void paint_chart(platform::canvas& canvas) = 0;
    virtual void layout_chart(int client_width, int client_height, double status_height) = 0;

    // Sizes the window to its designed 300 x 270 client area and lays the chart out.
    void finish_construction(const QString& caption, const QString& status);
    double status_height() const;

private:
    friend class small_chart_client;

    small_chart_client* client_ = nullptr;
    QStatusBar* status_bar_ = nullptr;
    QLabel* status_label_ = nullptr;
    double status_height_ = 0;
};

#pragma once
// A paint device that keeps what is painted on it instead of pixels: each line, point run,
// rectangle and text with its colour, so a test can count curves and labels.
#include <QPaintDevice>
#include <QPaintEngine>
#include <QColor>
#include <memory>
#include <string>
#include <vector>

namespace analysis_test {

struct painted {
    enum kind { line, points, rect, text } what;
    QColor colour;
    std::string words;
};

class recording_engine : public QPaintEngine {
public:
    recording_engine() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override
    {
        if (state.state() & QPaintEngine::DirtyPen)
            pen_ = state.pen().color();
        if (state.state() & QPaintEngine::DirtyBrush)
            brush_ = state.brush().color();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawRects(const QRectF*, int) override { log.push_back({painted::rect, brush_, {}}); }
    void drawRects(const QRect*, int) override { log.push_back({painted::rect, brush_, {}}); }
    void drawLines(const QLineF*, int) override { log.push_back({painted::line, pen_, {}}); }
    void drawLines(const QLine*, int) override { log.push_back({painted::line, pen_, {}}); }
    void drawPoints(const QPointF*, int) override { log.push_back({painted::points, pen_, {}}); }
    void drawPoints(const QPoint*, int) override { log.push_back({painted::points, pen_, {}}); }
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override
    {
        log.push_back({painted::line, pen_, {}});
    }
    void drawPolygon(const QPoint*, int, PolygonDrawMode) override
    {
        log.push_back({painted::line, pen_, {}});
    }
    void drawPath(const QPainterPath&) override { log.push_back({painted::line, pen_, {}}); }
    void drawTextItem(const QPointF&, const QTextItem& item) override
    {
        log.push_back({painted::text, pen_, item.text().toStdString()});
    }
    Type type() const override { return QPaintEngine::User; }

    std::vector<painted> log;

private:
    QColor pen_;
    QColor brush_;
};

class recording_device : public QPaintDevice {
public:
    QPaintEngine* paintEngine() const override { return engine_.get(); }
    const std::vector<painted>& log() const { return engine_->log; }

protected:
    int metric(PaintDeviceMetric m) const override
    {
        switch (m) {
        case PdmWidth: return 400;
        case PdmHeight: return 300;
        case PdmWidthMM: return 106;
        case PdmHeightMM: return 79;
        case PdmDepth: return 24;
        case PdmNumColors: return 1 << 24;
        case PdmDevicePixelRatio: return 1;
        case PdmDevicePixelRatioScaled: return static_cast<int>(devicePixelRatioFScale());
        default: return 96;
        }
    }

private:
    std::unique_ptr<recording_engine> engine_ = std::make_unique<recording_engine>();
};

} // namespace analysis_test

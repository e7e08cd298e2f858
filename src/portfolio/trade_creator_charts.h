#pragma once
// The Trade Creator's two chart boxes painted from the creator's numbers: the prediction
// (the predictor's picture with the closing-time marker) and the payoff box in one of three
// charts (the price distribution at the closing time, profit against price, the probability
// of each profit). Nothing is worked out here that the creator does not already hold; the
// painters only place it. Each paints the drawing area of a box whose client size is given:
// (2, 15) to (width - 2, height - 2).
#include "geometry/geometry.h"

class trade_creator;

namespace platform {
class canvas;
}

// The drawing area of a box of that client size.
rectangle trade_creator_drawing_area(int width, int height);

// Black area; with a prediction its picture stretched over it, the white closing-time marker
// and a white frame; without one, the creator's note in white, when it has one.
void paint_trade_creator_prediction(platform::canvas& canvas, const trade_creator& creator,
                                    int width, int height);

// White area, then the creator's chart kind. True when a chart was drawn; false when the
// kind, a missing prediction, missing legs or an empty slice left only the background.
bool paint_trade_creator_payoff(platform::canvas& canvas, const trade_creator& creator,
                                int width, int height);

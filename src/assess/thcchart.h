#pragma once
#include "assess/thcjudgement.h"
#include <QRect>

class QPainter;

// Draws the counted THC values over time: a line on a real time axis (a pause in the measurement, a gap
// longer than three intervals, stays a gap), the category's two bounds as dashed red lines, the
// temperature scale on the left and ticks at round minutes or hours below. With more values than dots
// across, each column of dots shows the lowest and highest value that fall in it.
void DrawThcChart(QPainter& p, const QRect& area, const ThcFigures& f, const ThcNorm& norm);

// The spacing of the time ticks, in seconds, for a span: a round one (5 s ... 1 day) giving at most
// eight ticks.
std::int64_t TimeTickStep(std::int64_t span);

#pragma once
#include "assess/thcjudgement.h"
#include <QRect>

class QPainter;

// Draws the counted THC values in time order as a line over the area, with the category's two bounds as
// dashed red lines, the temperature scale on the left and the times of a few values below. The values
// are spread evenly across, one after another, so that a pause in the measurement leaves no gap; with more
// values than dots across, each column of dots shows the lowest and highest value that fall in it.
void DrawThcChart(QPainter& p, const QRect& area, const ThcFigures& f, const ThcNorm& norm, ThcData data);

#pragma once
#include "faces.h"

class QWidget;

// A window of fixed size, as its form laid it out, in the middle of the screen.
void FixAndCentre(QWidget* window);

#pragma once
#include "faces.h"

#include <initializer_list>

class QWidget;

// A window of fixed size, as its form laid it out, in the middle of the screen.
void FixAndCentre(QWidget* window);

// The order in which Tab walks a window's controls: each after the one before it.
void ChainFocus(std::initializer_list<QWidget*> widgets);

#pragma once
#include "platform/faces.h"

#include <initializer_list>

class QWidget;

// A window of fixed size, as its form laid it out, in the middle of the screen.
void FixAndCentre(QWidget* window);

// The secondary windows belong to the main window: an owner keeps them above it, they go with it when it
// is minimised, and on Windows they get no taskbar button of their own (one button for the program).
// Their QObject parent stays as it is, so their lifetime too. Call once the windows are made.
void OwnedBy(QWidget* owner, std::initializer_list<QWidget*> windows);

// The order in which Tab walks a window's controls: each after the one before it.
void ChainFocus(std::initializer_list<QWidget*> widgets);
// The windows draw with the colours their layout describes: light faces and panels, black texts. A dark
// desktop theme hands the application a palette of light texts on dark faces, and half of it would show
// through (black captions on dark panels, white memo texts on the about window's sky blue), so the
// application and its tooltips take the style's own standard palette instead. Call once, right after
// the application object is made and before any window.
void UseOwnColours();

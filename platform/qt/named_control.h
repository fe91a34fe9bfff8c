#pragma once
// Controls of the windows are found by their object names (language tables, tests) and sit at
// fixed places; this gives a new control both at once.
#include <QWidget>

template <class W>
W* Named(W* control, const char* name, int x, int y, int width, int height) {
  control->setObjectName(name);
  control->setGeometry(x, y, width, height);
  return control;
}

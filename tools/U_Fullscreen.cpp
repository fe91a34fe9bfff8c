/*
 * Holds the global Form7 pointer and builds an empty top-level window.
 */
#include "tools/U_Fullscreen.h"

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form7");
}

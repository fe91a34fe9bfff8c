#include "parameters/retouch_brush_window.h"

TForm13* Form13 = nullptr;

TForm13::TForm13(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form13");
}

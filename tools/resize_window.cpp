#include "tools/resize_window.h"

TForm10* Form10 = nullptr;

TForm10::TForm10(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form10");
}

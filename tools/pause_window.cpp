#include "tools/pause_window.h"

TForm15* Form15 = nullptr;

TForm15::TForm15(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form15");
}

#include "tools/full_screen_window.h"

TForm7* Form7 = nullptr;

TForm7::TForm7(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form7");
}

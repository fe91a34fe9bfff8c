#include "tools/frames_window.h"

TForm5* Form5 = nullptr;

TForm5::TForm5(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form5");
}

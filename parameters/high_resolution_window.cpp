#include "parameters/high_resolution_window.h"

TForm17* Form17 = nullptr;

TForm17::TForm17(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form17");
}

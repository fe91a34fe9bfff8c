#include "tools/source_modification_window.h"

TForm11* Form11 = nullptr;

TForm11::TForm11(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form11");
}

#include "tools/print_preview_window.h"

TForm6* Form6 = nullptr;

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form6");
}

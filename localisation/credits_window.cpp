#include "localisation/credits_window.h"

TForm12* Form12 = nullptr;

TForm12::TForm12(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form12");
}

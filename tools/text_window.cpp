#include "tools/text_window.h"

TForm9* Form9 = nullptr;

TForm9::TForm9(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("Form9");
}

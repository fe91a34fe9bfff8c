#include "parameters/custom_brushes_window.h"

TCustBrushForm* CustBrushForm = nullptr;

TCustBrushForm::TCustBrushForm(QWidget* parent) : QWidget(parent, Qt::Window) {
  setObjectName("CustBrushForm");
}

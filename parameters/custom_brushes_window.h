#pragma once
// The custom brushes window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TCustBrushForm: the custom brushes window.
class TCustBrushForm : public QWidget {
  Q_OBJECT
 public:
  explicit TCustBrushForm(QWidget* parent = nullptr);
};

extern TCustBrushForm* CustBrushForm;

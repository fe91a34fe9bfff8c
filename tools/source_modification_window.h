#pragma once
// The modify source image window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm11: the source modification window.
class TForm11 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm11(QWidget* parent = nullptr);
};

extern TForm11* Form11;

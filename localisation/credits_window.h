#pragma once
// The credits window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm12: the credits window.
class TForm12 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm12(QWidget* parent = nullptr);
};

extern TForm12* Form12;

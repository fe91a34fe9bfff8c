#pragma once
// The frames window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm5: the frames window.
class TForm5 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm5(QWidget* parent = nullptr);
};

extern TForm5* Form5;

#pragma once
// The full screen window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm7: the full-screen view window.
class TForm7 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm7(QWidget* parent = nullptr);
};

extern TForm7* Form7;

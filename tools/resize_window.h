#pragma once
// The resize window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm10: the resize window.
class TForm10 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm10(QWidget* parent = nullptr);
};

extern TForm10* Form10;

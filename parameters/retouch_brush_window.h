#pragma once
// The retouch brush window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm13: the retouch brush window.
class TForm13 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm13(QWidget* parent = nullptr);
};

extern TForm13* Form13;

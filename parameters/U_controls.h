#pragma once
// The drawing parameters window. It is created once at start-up and lives until the program ends.
#include <QWidget>

class TForm4 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm4(QWidget* parent = nullptr);
};

extern TForm4* Form4;

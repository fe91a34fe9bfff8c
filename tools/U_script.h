#pragma once
// The script window. It is created once at start-up and lives until the program ends.
#include <QWidget>

class TForm14 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm14(QWidget* parent = nullptr);
};

extern TForm14* Form14;

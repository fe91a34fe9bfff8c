#pragma once
// The script window. It is created once at start-up and lives until the program ends.
#include <QWidget>

// TForm14: the script window.
class TForm14 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm14(QWidget* parent = nullptr);

  // Exchanges the source and the result pictures (also the main window's swap command): both
  // sizes, the status line and the history follow, the zoom is kept.
  void swapimages();
};

extern TForm14* Form14;

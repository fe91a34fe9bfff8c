#pragma once
// The resize window. It is created once at start-up and lives until the program ends.
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>

#include "tools/model/resize_model.h"

// TForm10: the resize window.
class TForm10 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm10(QWidget* parent = nullptr);

  QLabel* logo = nullptr;
  QWidget* Panel1 = nullptr;
  QLabel *Label1 = nullptr, *Label2 = nullptr;
  QLineEdit *Edit1 = nullptr, *Edit2 = nullptr, *Edit3 = nullptr, *Edit4 = nullptr;
  QScrollBar *ScrollBar1 = nullptr, *ScrollBar2 = nullptr;
  QCheckBox *CheckBox1 = nullptr, *CheckBox2 = nullptr;
  QPushButton *Button1 = nullptr, *Button2 = nullptr;

  void FormActivate();
  void Button1Click();
  void Button2Click() { close(); }

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  void changeEvent(QEvent* e) override;

 private:
  void BuildControls();
  // The fields as the model holds them, written into the controls.
  void Show(const ResizeFields& f);
  // The controls' texts read back into the model before a change is applied.
  ResizeFields& Read();
  ResizeFields fields_;
};

extern TForm10* Form10;

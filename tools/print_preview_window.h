#pragma once
// The print preview window. It is created once at start-up and lives until the program ends.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>
#include <memory>
#include <string>

#include "platform/graphics/bitmap.h"
#include "platform/qt/timer.h"
#include "platform/qt/up_down.h"
#include "tools/model/print_layout.h"

// The small picture of the page with the drawing on it.
class TPagePicture : public QWidget {
 public:
  explicit TPagePicture(QWidget* parent) : QWidget(parent) {}
  QRect Drawing;      // where the drawing sits on the page picture
  TBitmap Thumbnail;  // the drawing, reduced
 protected:
  void paintEvent(QPaintEvent*) override;
};

// TForm6: the print preview window.
class TForm6 : public QWidget {
  Q_OBJECT
 public:
  explicit TForm6(QWidget* parent = nullptr);

  QLabel *Label1 = nullptr, *Label2 = nullptr, *Label3 = nullptr, *Label4 = nullptr, *Label5 = nullptr,
         *Label6 = nullptr;
  QLineEdit* Memo1 = nullptr;
  QPushButton* BitBtn1 = nullptr;
  QGroupBox* RadioGroup1 = nullptr;
  QRadioButton *RadioButton4 = nullptr, *RadioButton5 = nullptr;
  QGroupBox* GroupBox1 = nullptr;
  QRadioButton *RadioButton1 = nullptr, *RadioButton2 = nullptr, *RadioButton3 = nullptr;
  QLineEdit* Edit1 = nullptr;
  TUpDown *UpDown1 = nullptr, *UpDown2 = nullptr, *UpDown3 = nullptr;
  TPagePicture* Image1 = nullptr;
  QWidget* Shape1 = nullptr;
  QPushButton *Button2 = nullptr, *Button3 = nullptr;
  TTimer Timer1{"print preview"};

  // No printer could be set up at all (not even a PDF file).
  bool NoPrinter = false;
  // The printer the window prints on: the desktop's default printer, or a PDF file.
  QPrinter Printer{QPrinter::HighResolution};
  bool PdfPrinter() const { return Printer.outputFormat() == QPrinter::PdfFormat; }
  // Prints into a PDF file instead of a printer: `file`, or one asked for at OK.
  void UsePdfPrinter(const QString& file = {});
  // A file that existed when the printer's dialog named it: the dialog asked about replacing it.
  QString OverwriteConfirmed;

  void FormShow();
  void FormActivate();
  void RadioButton1Click();
  void RadioButton2Click();
  void RadioButton4Click();
  void RadioButton5Click();
  void UpDown1Click();
  void UpDown2Click();
  void UpDown3Click();
  void Edit1Change();
  void BitBtn1Click();
  void Timer1Timer();
  void Button2Click();
  void Button3Click() { close(); }

  // The printer's page in printer dots and its dots per screen pixel.
  PrintPage Page() const;
  // The printer's name, or "PDF file" in the current language when it prints into a file.
  void ShowPrinterName();

 protected:
  void showEvent(QShowEvent*) override;
  void hideEvent(QHideEvent*) override;
  void changeEvent(QEvent* e) override;
  bool eventFilter(QObject* watched, QEvent* e) override;

 private:
  void BuildControls();
  // Prints on `printer` (the printer, or one printing into a PDF file): empty, or the message
  // that names it `what` when it fails.
  std::string PrintOn(QPrinter& printer, const QString& what);
  // Prints into the PDF file `target` (`earlier`: a file of that name is there to keep): empty,
  // or the message telling why it did not, with no temporary file left.
  std::string PrintIntoFile(const QString& target, bool earlier);
};

extern TForm6* Form6;

// Paints one page: white, with `picture` stretched into `place` (printer dots). False when the
// printer cannot start the page or ends in error.
bool PaintPage(QPrinter& printer, const TBitmap& picture, const PrintPage& page, const PrintedRect& place);

#include "tools/print_preview_window.h"

#include <QDir>
#include <QEvent>
#include <QFileInfo>
#include <QKeyEvent>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPrinterInfo>
#include <QTemporaryFile>
#include <algorithm>
#include <filesystem>

#include "app/app_host.h"
#include "app/main_window.h"
#include "engine/operations/geometry.h"
#include "localisation/language_texts.h"
#include "platform/graphics/imageio.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/guard.h"
#include "platform/qt/named_control.h"
#include "platform/qt/picture_view.h"
#include "platform/qt/window_place.h"

TForm6* Form6 = nullptr;

namespace {
QString T(int id) { return CurrentCaption(id); }

const TBitmap& Result() { return Form1->Image2->Picture(); }

// The drawing reduced for the page picture: each pixel the mean of 4 × 4 samples, so that the
// thumbnail costs the same whatever the drawing's size.
TBitmap Thumbnail(const TBitmap& picture, int longSide) {
  if (picture.Empty()) return {};
  const int w0 = picture.Width(), h0 = picture.Height();
  const double k = double(longSide) / std::max(w0, h0);
  TBitmap t(std::clamp(int(w0 * k), 1, w0), std::clamp(int(h0 * k), 1, h0));
  ReduceByMeans(picture, t);
  return t;
}
}  // namespace

void TPagePicture::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  if (Thumbnail.Empty() || Drawing.isEmpty()) return;
  p.setRenderHint(QPainter::SmoothPixmapTransform);
  p.drawImage(Drawing, PictureImage(Thumbnail));
}

TForm6::TForm6(QWidget* parent) : QWidget(parent, Qt::Window | Qt::WindowStaysOnTopHint) {
  setObjectName("Form6");
  setWindowTitle(T(126));
  // The left column is wide enough for its captions in every language.
  setFixedSize(540, 329);
  setAutoFillBackground(true);
  QPalette pal = palette();
  pal.setColor(QPalette::Window, QColor(223, 223, 223));
  pal.setColor(QPalette::WindowText, Qt::black);
  pal.setColor(QPalette::Text, Qt::black);
  pal.setColor(QPalette::Base, Qt::white);
  pal.setColor(QPalette::Button, QColor(235, 235, 235));
  pal.setColor(QPalette::ButtonText, Qt::black);
  setPalette(pal);
  BuildControls();
  Timer1.SetOnTimer([this] { Timer1Timer(); });

  // The desktop's default printer; without one, a PDF file.
  NoPrinter = false;
  const QPrinterInfo info = QPrinterInfo::defaultPrinter();
  if (!info.isNull()) {
    Printer.setPrinterName(info.printerName());
    if (!Printer.isValid()) UsePdfPrinter();
  } else {
    UsePdfPrinter();
  }
  NoPrinter = !Printer.isValid();
  ShowPrinterName();
  if (NoPrinter && Form1) Form1->DisablePrinting();
}

void TForm6::UsePdfPrinter(const QString& file) {
  Printer.setPrinterName(QString());
  // An empty name turns the printer back into the desktop's: the format is set after it.
  Printer.setOutputFileName(file);
  Printer.setOutputFormat(QPrinter::PdfFormat);
  Printer.setResolution(600);
  Printer.setPageSize(QPageSize(QPageSize::A4));
  Printer.setFullPage(true);
  ShowPrinterName();
}

void TForm6::ShowPrinterName() {
  if (Memo1) Memo1->setText(PdfPrinter() ? T(243) : Printer.printerName());
}

void TForm6::BuildControls() {
  auto label = [this](const QString& text, int x, int y, int w = 160, int h = 18, QWidget* parent = nullptr) {
    auto* l = new QLabel(text, parent ? parent : this);
    l->setGeometry(x, y, w, h);
    return l;
  };
  Label6 = Named(new QLabel(T(127), this), "Label6", 10, 8, 160, 18);
  Memo1 = Named(new QLineEdit(this), "Memo1", 10, 26, 206, 22);
  Memo1->setReadOnly(true);
  Memo1->installEventFilter(this);
  BitBtn1 = Named(new QPushButton("...", this), "BitBtn1", 220, 26, 26, 22);
  connect(BitBtn1, &QPushButton::clicked, this, [this] { Guarded("printer", [this] { BitBtn1Click(); }); });

  RadioGroup1 = Named(new QGroupBox(T(190), this), "RadioGroup1", 10, 54, 236, 62);
  RadioButton4 = Named(new QRadioButton(T(129), RadioGroup1), "RadioButton4", 8, 18, 224, 18);
  RadioButton5 = Named(new QRadioButton(T(130), RadioGroup1), "RadioButton5", 8, 38, 224, 18);
  connect(RadioButton4, &QRadioButton::clicked, this, [this] { Guarded("orientation", [this] { RadioButton4Click(); }); });
  connect(RadioButton5, &QRadioButton::clicked, this, [this] { Guarded("orientation", [this] { RadioButton5Click(); }); });

  GroupBox1 = Named(new QGroupBox(T(131), this), "GroupBox1", 10, 122, 236, 160);
  RadioButton1 = Named(new QRadioButton(T(132), GroupBox1), "RadioButton1", 8, 18, 224, 18);
  RadioButton2 = Named(new QRadioButton(T(133), GroupBox1), "RadioButton2", 8, 38, 224, 18);
  RadioButton2->setChecked(true);
  RadioButton3 = Named(new QRadioButton(T(134), GroupBox1), "RadioButton3", 8, 58, 224, 18);
  connect(RadioButton1, &QRadioButton::clicked, this, [this] { Guarded("full page", [this] { RadioButton1Click(); }); });
  connect(RadioButton2, &QRadioButton::clicked, this, [this] { Guarded("centre", [this] { RadioButton2Click(); }); });

  Label2 = label("X :", 10, 84, 24, 18, GroupBox1);
  Label3 = label("0", 34, 84, 34, 18, GroupBox1);
  Label3->setObjectName("Label3");
  UpDown2 = new TUpDown(-200, 200, 0, GroupBox1);
  UpDown2->setGeometry(66, 82, 17, 22);
  Label5 = label("Y :", 90, 84, 24, 18, GroupBox1);
  Label4 = label("0", 114, 84, 30, 18, GroupBox1);
  Label4->setObjectName("Label4");
  UpDown3 = new TUpDown(-200, 200, 0, GroupBox1);
  UpDown3->setGeometry(140, 82, 17, 22);
  Label1 = label(T(128), 10, 112, 216, 18, GroupBox1);
  Label1->setObjectName("Label1");
  Edit1 = Named(new QLineEdit("100%", GroupBox1), "Edit1", 10, 130, 60, 22);
  UpDown1 = new TUpDown(5, 1000, 100, GroupBox1);
  UpDown1->setGeometry(72, 130, 17, 22);
  UpDown1->OnClick = [this] { UpDown1Click(); };
  UpDown2->OnClick = [this] { UpDown2Click(); };
  UpDown3->OnClick = [this] { UpDown3Click(); };
  connect(Edit1, &QLineEdit::textChanged, this, [this] { Guarded("scale", [this] { Edit1Change(); }); });

  Shape1 = new QWidget(this);
  Shape1->setObjectName("Shape1");
  Shape1->setAutoFillBackground(true);
  QPalette shadow = Shape1->palette();
  shadow.setColor(QPalette::Window, QColor(100, 100, 100));
  Shape1->setPalette(shadow);
  Image1 = new TPagePicture(this);
  Image1->setObjectName("Image1");

  Button2 = Named(new QPushButton("OK", this), "Button2", 374, 296, 75, 25);
  Button3 = Named(new QPushButton(T(137), this), "Button3", 455, 296, 75, 25);
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded("print", [this] { Button2Click(); }); });
  connect(Button3, &QPushButton::clicked, this, [this] { Button3Click(); });
}

PrintPage TForm6::Page() const {
  PrintPage page;
  const int dpi = Printer.resolution();
  const QRect area = Printer.pageLayout().paintRectPixels(dpi);
  page.PW = area.width();
  page.PH = area.height();
  page.sx = page.sy = DotsPerPixel(dpi);
  return page;
}

void TForm6::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  Guarded("print preview", [this] { FormShow(); });
  // The page picture follows the result while the window is shown, and only then.
  Timer1.SetInterval(500);
}

void TForm6::hideEvent(QHideEvent* e) {
  Timer1.SetInterval(0);
  QWidget::hideEvent(e);
}

void TForm6::changeEvent(QEvent* e) {
  QWidget::changeEvent(e);
  if (e->type() == QEvent::ActivationChange && isActiveWindow()) Guarded("print preview", [this] { FormActivate(); });
}

bool TForm6::eventFilter(QObject* watched, QEvent* e) {
  if (watched == Memo1 && (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::KeyPress)) {
    Guarded("printer", [this] { BitBtn1Click(); });
    return true;
  }
  return QWidget::eventFilter(watched, e);
}

void TForm6::FormShow() {
  if (Form1) CentreOver(this, Form1);
  if (NoPrinter) return;
  const TBitmap& r = Result();
  Printer.setPageOrientation(r.Width() > r.Height() ? QPageLayout::Landscape : QPageLayout::Portrait);
  if (Printer.pageLayout().orientation() == QPageLayout::Portrait) {
    RadioButton4->setChecked(true);
    RadioButton4Click();
  } else {
    RadioButton5->setChecked(true);
    RadioButton5Click();
  }
}

void TForm6::FormActivate() {
  if (NoPrinter) {
    if (Form1) Form1->DisablePrinting();
    return;
  }
  const PrintPage page = Page();
  const TBitmap& r = Result();
  const PagePreview p =
      PreviewPlacement(page, Printer.pageLayout().orientation() == QPageLayout::Portrait, width(), height(), r.Width(),
                       r.Height(), UpDown1->Position(), ReadOffset(Label3->text().toStdString()),
                       ReadOffset(Label4->text().toStdString()));
  if (!p.valid) return;
  Image1->setGeometry(p.left, p.top, p.width, p.height);
  Shape1->setGeometry(p.left + 7, p.top + 7, p.width, p.height);
  Image1->Drawing = p.drawing ? QRect(p.px, p.py, p.pw, p.ph) : QRect();
  // The reduced drawing follows the drawing as it is now.
  Image1->Thumbnail = Thumbnail(r, 256);
  Image1->update();
}

void TForm6::RadioButton1Click() {
  Label3->setText("0");
  Label4->setText("0");
  UpDown2->SetPosition(0);
  UpDown3->SetPosition(0);
  const TBitmap& r = Result();
  UpDown1->SetPosition(FullPageScale(Page(), r.Width(), r.Height()));
  Edit1->setText(QString::number(UpDown1->Position()) + "%");
}

void TForm6::RadioButton2Click() {
  Label3->setText("0");
  Label4->setText("0");
  UpDown2->SetPosition(0);
  UpDown3->SetPosition(0);
  FormActivate();
}

void TForm6::RadioButton4Click() {
  Printer.setPageOrientation(QPageLayout::Portrait);
  FormActivate();
}

void TForm6::RadioButton5Click() {
  Printer.setPageOrientation(QPageLayout::Landscape);
  FormActivate();
}

void TForm6::UpDown1Click() {
  RadioButton3->setChecked(true);
  Edit1->setText(QString::number(UpDown1->Position()) + "%");
}

void TForm6::UpDown2Click() {
  RadioButton3->setChecked(true);
  Label3->setText(QString::number(UpDown2->Position()));
  FormActivate();
}

void TForm6::UpDown3Click() {
  RadioButton3->setChecked(true);
  Label4->setText(QString::number(UpDown3->Position()));
  FormActivate();
}

void TForm6::Edit1Change() {
  UpDown1->SetPosition(ReadPrintScale(Edit1->text().toStdString()));
  FormActivate();
}

void TForm6::BitBtn1Click() {
  // A printer the user turns into a file prints into a PDF file: the one named in the dialog,
  // or one asked for at OK.
  if (Dialogs().ChoosePrinter(Printer) && (PdfPrinter() || !Printer.outputFileName().isEmpty())) {
    UsePdfPrinter(Printer.outputFileName());
    // The dialog itself asks before it accepts a file that exists: the next print asks no more.
    OverwriteConfirmed = QFileInfo::exists(Printer.outputFileName()) ? Printer.outputFileName() : QString();
  }
  NoPrinter = !Printer.isValid();
  ShowPrinterName();
  FormActivate();
}

void TForm6::Timer1Timer() {
  if (RadioButton1->isChecked()) RadioButton1Click();
  FormActivate();
}

void TForm6::Button2Click() {
  if (NoPrinter) return;
  if (!PdfPrinter()) {
    Printer.setOutputFileName(QString());
    if (const std::string failed = PrintOn(Printer, Printer.printerName()); !failed.empty()) {
      Dialogs().Message(failed, this);
      return;
    }
    close();
    return;
  }
  // The file named in the printer's dialog, or, where none was named there, one asked for now.
  QString target = Printer.outputFileName();
  if (target.isEmpty()) {
    std::optional<QString> file =
        Dialogs().SaveFile(T(126).trimmed(), QDir::homePath() + "/drawing.pdf", "PDF files (*.pdf *.PDF)");
    if (!file) return;
    target = *file;
  }
  if (QFileInfo(target).suffix().isEmpty()) target += ".pdf";
  const bool earlier = QFileInfo::exists(target);
  if (earlier && target != OverwriteConfirmed &&
      !Dialogs().Ask(CurrentLanguage().OverwriteQuestion, DialogService::Buttons::YesNo, {}, this))
    return;
  OverwriteConfirmed.clear();
  if (const std::string failed = PrintIntoFile(target, earlier); !failed.empty()) {
    Dialogs().Message(failed, this);
    return;
  }
  close();
}

std::string TForm6::PrintIntoFile(const QString& target, bool earlier) {
  // Written beside the target and renamed into place, so that a failed print leaves no half file;
  // the temporary file is gone before the user hears of a failure.
  QTemporaryFile temp(QFileInfo(target).absolutePath() + "/.atelvion-print-XXXXXX.pdf");
  temp.setAutoRemove(true);
  if (!temp.open())
    return CurrentTextWith(kTextPrintFolderNotWritable, {target.toStdString()});
  temp.close();
  // Qt's PDF writer keeps a failed write for the rest of its printer's life and writes nothing
  // into any later file: every file gets a printer of its own, set up as the one shown.
  QPrinter pdf(QPrinter::HighResolution);
  pdf.setOutputFormat(QPrinter::PdfFormat);
  pdf.setResolution(Printer.resolution());
  pdf.setPageLayout(Printer.pageLayout());
  pdf.setFullPage(Printer.fullPage());
  pdf.setOutputFileName(temp.fileName());
  if (std::string failed = PrintOn(pdf, target); !failed.empty()) return failed;
  // The PDF writer does not report failed writes: only a whole file may replace the old one.
  std::string why;
  if (!PdfFileComplete(temp.fileName().toStdString(), why))
    return CurrentText(earlier ? kTextPdfNotWritten : kTextPdfNotWrittenNoEarlier) + "\n\n" + target.toStdString() +
           ": " + why + ".";
  // The temporary file is the owner's alone; the drawing gets the permissions a new file (or
  // the one it replaces) has.
  std::error_code error;
  std::filesystem::permissions(temp.fileName().toStdString(),
                               std::filesystem::perms(NewFileMode(target.toStdString())), error);
  if (!error) std::filesystem::rename(temp.fileName().toStdString(), target.toStdString(), error);
  if (error) return CurrentTextWith(kTextNotPrintedInto, {target.toStdString(), error.message()});
  temp.setAutoRemove(false);
  return {};
}

std::string TForm6::PrintOn(QPrinter& printer, const QString& what) {
  const TBitmap& r = Result();
  const PrintPage page = Page();
  const PrintedRect place = PrintPlacement(page, r.Width(), r.Height(), UpDown1->Position(),
                                           ReadOffset(Label3->text().toStdString()),
                                           ReadOffset(Label4->text().toStdString()), Image1->width(), Image1->height());
  if (!PaintPage(printer, r, page, place)) return CurrentTextWith(kTextNotPrintedOn, {what.toStdString()});
  return {};
}

bool PaintPage(QPrinter& printer, const TBitmap& picture, const PrintPage& page, const PrintedRect& place) {
  QPainter painter;
  if (!painter.begin(&printer)) return false;
  painter.fillRect(QRect(0, 0, page.PW, page.PH), Qt::white);
  if (place.valid) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRect(place.left, place.top, place.width, place.height), PictureImage(picture));
  }
  painter.end();
  return printer.printerState() != QPrinter::Error;
}

/*
 * Loads, shows and optimises the custom brushes of painting 4. Button1Click asks for PNG files,
 * then runs the window modally while a deferred callback reads each file, shows it with its
 * counter, replaces CustomBrushes and Memo1 only if every file was read, and offers to optimise.
 * Button2Click turns each brush to the angle BestBrushAngle picks. The ends of loading and
 * optimising enable Timer1, whose tick hides the window and makes the parameters window reselect
 * its effect.
 */
#include "parameters/custom_brushes_window.h"

#include <QKeyEvent>
#include <QPainter>
#include <QTimer>
#include <filesystem>
#include <stdexcept>

#include "app/app_host.h"
#include "app/main_window.h"
#include "engine/effects/brush_stamps.h"
#include "engine/store/repository.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/imageio.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/picture_view.h"
#include "platform/qt/window_place.h"

TCustBrushForm* CustBrushForm = nullptr;

namespace {
// The window's own texts; the language tables do not reach it.
const char* const kBrushFilter = "Transparent .png files (*.png *.PNG)";
const char* const kOptimizeOne = "                  Optimize brush?";
const char* const kOptimizeMany = "                Optimize brushes?";

// The error_code overload makes a path that cannot be examined count as no folder instead of
// throwing; an empty path is never a folder.
bool IsFolder(const std::string& path) {
  std::error_code ec;
  return !path.empty() && std::filesystem::is_directory(path, ec);
}
}  // namespace

// Every failure, the missing-file one included, is rethrown as kTextBrushNotLoaded with the path
// and the first message, so the caller's message names the file.
TBitmap ReadCustomBrushFile(const std::string& path) {
  try {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) throw std::runtime_error(CurrentText(kTextBrushFileMissing));
    return MakeCustomBrush(ReadImageFile32(path));
  } catch (const std::exception& e) {
    throw std::runtime_error(CurrentTextWith(kTextBrushNotLoaded, {path, e.what()}));
  }
}

TBrushPreview::TBrushPreview(QWidget* parent) : QWidget(parent) { setAttribute(Qt::WA_OpaquePaintEvent); }

void TBrushPreview::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), Qt::white);
  // The picture is stretched to the widget's rect; a 512 x 256 brush fills the 512 x 256 preview
  // exactly.
  if (!Picture.Empty()) p.drawImage(rect(), PictureImage(Picture));
}

TCustBrushForm::TCustBrushForm(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint) {
  setObjectName("CustBrushForm");
  setFixedSize(521, 264);
  CustBrushPreview = new TBrushPreview(this);
  CustBrushPreview->setObjectName("CustBrushPreview");
  CustBrushPreview->setGeometry(3, 3, 512, 256);
  Label1 = new QLabel("1/1", this);
  Label1->setObjectName("Label1");
  Label1->setAlignment(Qt::AlignCenter);
  Label1->setGeometry(0, 238, 521, 20);
  Label1->setStyleSheet("QLabel { color: #404040; background: transparent; font-weight: bold; }");
  Button1 = new QPushButton("Load brushes", this);
  Button1->setObjectName("Button1");
  Button1->hide();
  Button2 = new QPushButton("Optimize brushes", this);
  Button2->setObjectName("Button2");
  Button2->hide();
  // The loading and optimising paths enable this timer when they end, and its 250 ms tick closes
  // the window.
  Timer1.SetInterval(250);
  Timer1.SetEnabled(false);
  Timer1.SetOnTimer([this] { Timer1Timer(); });
}

void TCustBrushForm::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), palette().window());
  // The grey frame around the whole window.
  p.setPen(QPen(QColor(128, 128, 128), 2));
  p.drawRect(rect().adjusted(1, 1, -1, -1));
}

void TCustBrushForm::keyPressEvent(QKeyEvent* e) {
  if (e->key() == Qt::Key_Escape) {
    // Only a flag: Button2Click reads it before each brush, so the brush under way is still
    // finished.
    Cancel = true;
    return;
  }
  QWidget::keyPressEvent(e);
}

void TCustBrushForm::FormActivate() {
  // Under the parameters window's sliders, centred on it.
  if (Form4) MoveFrameTo(this, QPoint(Form4->x() + std::abs(Form4->width() - width()) / 2, Form4->y() + 158));
  Cancel = false;
}

// i is zero-based and the label counts from 1: (0, 3) reads "1/3".
void TCustBrushForm::ShowCounter(int i, int n) { Label1->setText(QString("%1/%2").arg(i + 1).arg(n)); }

void TCustBrushForm::ShowBrush(const TBitmap& brush) {
  CustBrushPreview->Picture = brush;
  CustBrushPreview->repaint();
}

void TCustBrushForm::Button1Click() {
  Cancel = false;
  const std::string paramsFolder = Form1 ? Form1->ParamsFolder : std::string();
  // An existing parameter folder wins; otherwise the previous BrushDir stays, and only when there
  // is none is the main window's OpenFolder used.
  if (IsFolder(paramsFolder)) BrushDir = paramsFolder;
  if (BrushDir.empty() && Form1) BrushDir = Form1->OpenFolder;
  // The dialog comes first: a window made invisible by its opacity would still show without a
  // compositor, so the window appears only once there is something to show.
  const std::optional<QStringList> chosen =
      Dialogs().OpenFiles("Load brushes", QString::fromStdString(BrushDir), kBrushFilter);
  // Cancelled: the brushes loaded before stay in use, and the folders as they were.
  if (!chosen || chosen->isEmpty()) return;
  std::vector<std::string> files;
  for (const QString& f : *chosen) files.push_back(f.toStdString());
  if (Form1) Form1->ParamsFolder = std::filesystem::path(files.front()).parent_path().string();

  modal_ = true;
  FormActivate();
  setWindowOpacity(1.0);
  // The reading, the question and the optimiser run inside the modal loop; Timer1 ends it.
  QTimer::singleShot(0, this, [this, files] {
    Guarded("loading brushes", [&] {
      std::vector<TBitmap> brushes;
      for (std::size_t i = 0; i < files.size(); ++i) {
        TBitmap brush;
        try {
          brush = ReadCustomBrushFile(files[i]);
        } catch (const std::exception& e) {
          // The first unreadable file stops the reading: CustomBrushes and Memo1 keep the brushes
          // loaded before, the message says so, and Timer1 closes the window.
          Dialogs().Message(CurrentTextWith(kTextBrushesStay, {e.what()}));
          Timer1.SetEnabled(true);
          return;
        }
        ShowBrush(brush);
        ShowCounter(int(i), int(files.size()));
        brushes.push_back(std::move(brush));
        EventLoop::Instance().ProcessMessages();
      }
      CustomBrushes = std::move(brushes);
      Memo1 = files;
      // brushes is not empty here, because the dialog returned at least one file and every file
      // was read, so back() is valid.
      AppHost::Instance().Repository().SetPainting4Brush(CustomBrushes.back());
      if (Form4) Form4->CustomBrushesLoaded = true;
      const bool optimise =
          Dialogs().Ask(CustomBrushes.size() == 1 ? kOptimizeOne : kOptimizeMany, DialogService::Buttons::YesNo);
      if (optimise)
        Button2Click();
      else
        Timer1.SetEnabled(true);
    });
  });
  EventLoop::Instance().RunModal(this);
  modal_ = false;
}

void TCustBrushForm::ShowBrushes() {
  if (CustomBrushes.empty()) return;
  ShowBrush(CustomBrushes.back());
  ShowCounter(int(CustomBrushes.size()) - 1, int(CustomBrushes.size()));
}

void TCustBrushForm::OptimizeLoaded() {
  FormActivate();
  setWindowOpacity(254 / 255.0);
  show();
  raise();
  Button2Click();
}

void TCustBrushForm::Button2Click() {
  const bool plg = Host().UsePlgBltRotation;
  const int n = int(CustomBrushes.size());
  // Cancel is checked before each brush, so after Esc the brushes not yet reached stay as they
  // were loaded.
  for (int i = 0; i < n && !Cancel; ++i) {
    ShowCounter(i, n);
    // Every angle shows the trimmed brush as it is judged.
    const int angle = BestBrushAngle(CustomBrushes[std::size_t(i)], plg, [this](const TBitmap& trimmed) {
      ShowBrush(trimmed);
      EventLoop::Instance().ProcessMessages();
      // Its return value, false once the window is hidden, goes back to BestBrushAngle after each
      // trial angle.
      return isVisible();
    });
    // The chosen angle, always with the engine's own rotation.
    TBitmap best = TurnAndTrimBrush(CustomBrushes[std::size_t(i)], angle, false);
    ShowBrush(best);
    EventLoop::Instance().ProcessMessages();
    // The events just processed may have changed CustomBrushes, so the index is checked again
    // before it is written.
    if (std::size_t(i) >= CustomBrushes.size()) break;
    CustomBrushes[std::size_t(i)] = best;
    AppHost::Instance().Repository().SetPainting4Brush(best);
  }
  // Reached after Esc as well, so the window closes whether or not every brush was optimised.
  Timer1.SetEnabled(true);
}

void TCustBrushForm::Timer1Timer() {
  Timer1.SetEnabled(false);
  setWindowOpacity(1 / 255.0);
  hide();
  setWindowOpacity(1.0);
  FormClose();
}

void TCustBrushForm::FormClose() {
  // The effect is chosen again and the preview follows the new brushes.
  if (!Form4) return;
  Form4->Edit1Change();
  Form4->Timer1.SetInterval(1000);
}

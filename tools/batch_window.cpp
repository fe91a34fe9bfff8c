#include "tools/batch_window.h"

#include <QCloseEvent>
#include <QDropEvent>
#include <QKeyEvent>
#include <QMimeData>
#include <QUrl>
#include <filesystem>
#include <system_error>

#include "app/app_host.h"
#include "app/main_window.h"
#include "app/styles.h"
#include "engine/jpeg_density.h"
#include "engine/operations/colour.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "parameters/window_layout.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/memory.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/dropped_files.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "platform/qt/named_control.h"
#include "platform/qt/window_place.h"

TForm2* Form2 = nullptr;

namespace {
std::string Text(int id) { return CurrentText(id); }
QString T(int id) { return QString::fromStdString(Text(id)); }

// Names are matched without regard to case, as the pictures' own extensions are.
const char* const kPictureFilter =
    "All Image Files (*.jpg *.jpeg *.png *.bmp *.JPG *.JPEG *.PNG *.BMP);;PNG Image Files (*.png *.PNG);;"
    "BMP Image Files (*.bmp *.BMP);;JPEG Image Files (*.jpg *.jpeg *.JPG *.JPEG)";

// The folder of a path, with its trailing separator ("" for a bare name).
std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

using Outcome = TForm1::TRenderEnd::Outcome;
}  // namespace

TForm2::TForm2(QWidget* parent)
    : QWidget(parent ? parent : Form1, Qt::Tool | Qt::WindowStaysOnTopHint | Qt::CustomizeWindowHint |
                                           Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName("Form2");
  setWindowTitle(T(36));
  BuildControls();
  Timer1.SetInterval(0);
  Timer1.SetOnTimer([this] { Timer1Timer(); });
}

void TForm2::BuildControls() {
  setFixedSize(420, 360);
  Label1 = Named(new QLabel(T(33), this), "Label1", 10, 8, 400, 18);
  ListBox1 = Named(new QListWidget(this), "ListBox1", 10, 28, 400, 170);
  ListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  ListBox1->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
  ListBox1->setAcceptDrops(true);
  ListBox1->viewport()->setAcceptDrops(true);
  ListBox1->installEventFilter(this);
  ListBox1->viewport()->installEventFilter(this);
  setAcceptDrops(true);

  auto button = [this](const char* name, const QString& text, int x, int y, int w, int h) {
    return Named(new QPushButton(text, this), name, x, y, w, h);
  };
  Button1 = button("Button1", T(37), 10, 206, 134, 26);
  connect(Button1, &QPushButton::clicked, this, [this] { Guarded("adding files", [this] { Button1Click(); }); });
  // Hidden; wide enough for its caption in the widest interface font (the Arabic desktop's).
  Button3 = button("Button3", "Remove selected file(s)", 150, 206, 150, 26);
  Button3->hide();
  CheckBox1 = Named(new QCheckBox(T(35), this), "CheckBox1", 150, 209, 260, 20);
  CheckBox1->setChecked(false);

  Label2 = Named(new QLabel(T(34), this), "Label2", 10, 244, 400, 18);
  Edit1 = Named(new QLineEdit(this), "Edit1", 10, 264, 362, 24);
  Edit1->installEventFilter(this);
  Button2 = button("Button2", "...", 376, 264, 34, 24);
  connect(Button2, &QPushButton::clicked, this, [this] { Guarded("choosing the folder", [this] { Button2Click(); }); });

  ProgressBar1 = Named(new QProgressBar(this), "ProgressBar1", 10, 298, 400, 16);
  ProgressBar1->setFormat("%v / %m");
  ProgressBar1->setTextVisible(true);
  ProgressBar1->hide();

  Button4 = button("Button4", T(38), 210, 322, 96, 28);
  connect(Button4, &QPushButton::clicked, this, [this] { Guarded("cancelling the batch", [this] { Button4Click(); }); });
  Button5 = button("Button5", T(39), 314, 322, 96, 28);
  EmphasiseCaption(Button5);
  connect(Button5, &QPushButton::clicked, this, [this] { Guarded("the batch run", [this] { Button5Click(); }); });
}

std::vector<std::string> TForm2::Items() const {
  std::vector<std::string> items;
  for (int i = 0; i < ListBox1->count(); ++i) items.push_back(ListBox1->item(i)->text().toStdString());
  return items;
}

std::string TForm2::OutputPath(const std::string& fileName) const {
  std::string folder = folder_;
  if (!running_) {
    const std::vector<std::string> items = Items();
    folder = BatchOutputFolder(Edit1->text().toStdString(), items.empty() ? fileName : items.front());
  }
  return BatchOutputPath(folder, fileName);
}

// ---------------------------------------------------------------------------------------------
// Pictures in and out

void TForm2::OpenImage(const std::string& fileName) {
  TForm1& f = *Form1;
  f.TrackBar3->setValue(100);
  for (TImage* image : {f.Image1, f.Image2}) image->AutoSize = true;
  TBitmap picture = DecodePictureFile(fileName, true);
  ++f.PictureGeneration;
  f.PicturesReplaced();
  // The photo's copy stands in the result pane until its drawing comes: no effect made it.
  f.DrawingReplaced();
  f.Image2->SetPicture(picture);
  f.Image1->SetPicture(std::move(picture));
  for (TImage* image : {f.Image1, f.Image2}) image->ApplyAutoSize();
  f.SourceWidth = f.Image1->Picture().Width();
  f.SourceHeight = f.Image1->Picture().Height();
  Host().ResultWidth = f.Image2->Picture().Width();
  Host().ResultHeight = f.Image2->Picture().Height();
  // Each photo's own mean colour, so that a batch drawing equals "Draw !" on that photo, and its
  // own resolution for the status line.
  ComputeMeanColour(f.Image1->Picture());
  Host().SourceDpi = PictureFileDensity(fileName);
  // The preview's crop starts over on this picture, as on any opened one: a crop left where a
  // larger picture had its centre would lie outside this one and show nothing.
  if (Form4) Form4->ResetPreviewCrop(f.Image1->Picture(), 200);
  f.TrackBar3->setValue(100);
  f.TrackBar3Change();
  f.CenterImages();
}

bool TForm2::SaveImage(const std::string& fileName) {
  const std::string output = OutputPath(fileName);
  std::error_code ec;
  if (std::filesystem::exists(output, ec) && !CheckBox1->isChecked()) return false;
  const ImageFileType type = BatchOutputType(output);
  // PNG drawings carry an alpha channel, opaque everywhere.
  TBitmap picture = Form1->Image2->Picture();
  picture.SetPixelFormat(type == ImageFileType::Png ? PixelFormat::pf32bit : PixelFormat::pf24bit);
  WriteImageFile(output, picture, type);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The list

void TForm2::FilesDrop(const QStringList& files) {
  if (files.isEmpty()) return;
  // Positions are read during a run: the list stays as it is until the run ends.
  if (running_) {
    report_.RefusedDrops += int(files.size());
    return;
  }
  for (const QString& f : files) ListBox1->addItem(f);
  if (Edit1->text().isEmpty() && ListBox1->count() > 0)
    Edit1->setText(QString::fromStdString(FolderOf(ListBox1->item(0)->text().toStdString())));
}

void TForm2::Button1Click() {
  if (running_ || !Form1 || Form1->RenderGuarded()) return;
  QString folder = QString::fromStdString(FolderOf(lastDialogFile_));
  if (folder.isEmpty()) folder = QString::fromStdString(Form1->OpenFolder);
  const std::optional<QStringList> chosen = Dialogs().OpenFiles(T(37), folder, kPictureFilter, this);
  if (chosen) {
    for (const QString& f : *chosen) ListBox1->addItem(f);
    lastDialogFile_ = chosen->front().toStdString();
  }
  // Also after a cancel: the folder of the file the dialog chose last.
  if (Edit1->text().isEmpty() && !lastDialogFile_.empty())
    Edit1->setText(QString::fromStdString(FolderOf(lastDialogFile_)));
}

void TForm2::Button2Click() {
  if (running_ || !Form1 || Form1->RenderGuarded()) return;
  const std::optional<QString> chosen = Dialogs().ChooseFolder("Select a directory", Edit1->text(), this);
  if (!chosen || chosen->isEmpty()) return;
  Edit1->setText(chosen->endsWith('/') ? *chosen : *chosen + "/");
}

void TForm2::Edit1Exit() {
  const std::string text = Edit1->text().toStdString();
  std::error_code ec;
  if (!text.empty() && !std::filesystem::is_directory(text, ec)) Edit1->clear();
}

void TForm2::ListBox1KeyDown(int key) {
  if (key != Qt::Key_Delete || running_) return;
  for (int i = ListBox1->count() - 1; i >= 0; --i)
    if (ListBox1->item(i)->isSelected()) delete ListBox1->takeItem(i);
}

// ---------------------------------------------------------------------------------------------
// A run

void TForm2::Button4Click() {
  EngineHost& h = Host();
  h.AbortRender = true;
  h.BatchCancelled = true;
  cancelled_ = true;
  ListBox1->clear();
  Timer1.SetInterval(1000);
}

void TForm2::Timer1Timer() {
  Timer1.SetInterval(0);
  Host().BatchCancelled = false;
  close();
}

void TForm2::Button5Click() {
  if (running_ || !Form1 || Form1->RenderGuarded()) return;
  EngineHost& h = Host();
  const std::vector<std::string> items = Items();
  if (items.empty()) {
    close();
    return;
  }
  // The run opens its pictures into the panes: retouch mode ends, as opening a picture ends it.
  if (Form13) Form13->CloseForRender();
  h.AbortRender = false;
  if (Form4) Form4->hide();
  running_ = true;
  cancelled_ = false;
  report_ = TBatchReport();
  struct EndRun {
    TForm2& w;
    ~EndRun() {
      w.running_ = false;
      w.ProgressBar1->hide();
    }
  } endRun{*this};

  // The effect is chosen once, with the first picture in the main window. A file that cannot
  // be read is told in the report when its turn comes.
  bool opened = true;
  try {
    OpenImage(items.front());
  } catch (const std::exception&) {
    opened = false;
  }
  Form1->SourceFileName = items.front();
  Form1->OpenDialogFileName = QString::fromStdString(items.front());
  // The status line names the picture the panes show.
  if (opened) Form1->ShowSourceStatus();
  Form1->Timer1.SetInterval(0);
  setWindowOpacity(127 / 255.0);
  if (Form4) {
    // Beside the parameters window, whose effect list and sliders it would otherwise cover.
    WindowLayout::BatchChoice();
    EventLoop::Instance().RunModal(Form4);
    Form4->hide();
  }
  setWindowOpacity(1.0);
  if (Form1->ShuttingDown) return;

  // What would stop every file is told before the first one.
  folder_ = BatchOutputFolder(Edit1->text().toStdString(), items.front());
  std::error_code ec;
  if (folder_.empty() || !std::filesystem::is_directory(folder_, ec)) {
    Dialogs().Message(CurrentTextWith(kTextNoOutputFolder, {folder_}));
    return;
  }

  TBatchTargets targets(items);
  const int n = int(items.size());
  ProgressBar1->setRange(0, n);
  ProgressBar1->setValue(0);
  ProgressBar1->show();
  for (int i = 0; i < n; ++i) {
    if (cancelled_ || h.BatchCancelled || Form1->ShuttingDown || ListBox1->count() == 0) {
      report_.Cancelled = true;
      report_.NotReached.insert(report_.NotReached.end(), items.begin() + i, items.end());
      break;
    }
    ListBox1->clearSelection();
    ListBox1->setCurrentRow(i);
    ListBox1->item(i)->setSelected(true);
    ListBox1->scrollToItem(ListBox1->item(i));
    ProgressBar1->setValue(i + 1);
    ConvertFile(items[std::size_t(i)], targets);
  }
  if ((cancelled_ || h.BatchCancelled) && !report_.Cancelled) report_.Cancelled = true;
  // Out of memory in an engine stops the run as Cancel does.
  if (h.BatchCancelled && !cancelled_) Button4Click();

  if (Form4) Form4->close();
  ListBox1->clear();
  setWindowOpacity(1.0);
  running_ = false;
  // After Cancel the close timer closes the window.
  if (!cancelled_) close();
  Dialogs().Message(report_.Text(folder_));
}

void TForm2::ConvertFile(const std::string& input, TBatchTargets& targets) {
  EngineHost& h = Host();
  const std::string output = BatchOutputPath(folder_, input);
  const std::string refusal = targets.Refusal(output);
  if (!refusal.empty()) {
    report_.Failures.push_back({input, refusal});
    return;
  }
  std::error_code ec;
  if (std::filesystem::exists(output, ec) && !CheckBox1->isChecked()) {
    report_.Existing.push_back(input);
    return;
  }
  try {
    OpenImage(input);
  } catch (const std::exception& e) {
    // The report names the file already.
    std::string why = e.what();
    if (why.rfind(input + ": ", 0) == 0) why.erase(0, input.size() + 2);
    report_.Failures.push_back({input, CurrentTextWith(kTextNotRead, {why})});
    return;
  }
  Form1->SourceFileName = input;
  Form1->OpenDialogFileName = QString::fromStdString(input);
  Form1->ShowSourceStatus();
  // Every file is drawn as "Draw !" draws it, outside retouch mode (the effect's choice may have
  // switched it on).
  if (Form13) Form13->CloseForRender();
  if (!h.BatchCancelled) h.AbortRender = false;

  bool interrupted = false;
  // The drawing is written at the notice itself, before any other event can touch the panes.
  TForm1::RenderWatch watch(*Form1, [&](const TForm1::TRenderEnd& end) {
    if (cancelled_ || h.BatchCancelled) {
      interrupted = true;
      // An engine that ran out of memory ends the run; its message names the reason.
      if (cancelled_)
        report_.NotReached.push_back(input);
      else
        report_.Failures.push_back(
            {input, CurrentTextWith(kTextNotDrawn, {end.message.empty() ? kNotEnoughMemoryMessage : end.message})});
      return;
    }
    if (end.outcome == Outcome::Failed) {
      report_.Failures.push_back({input, CurrentTextWith(kTextNotDrawn, {end.message})});
      return;
    }
    // Stopped before anything was drawn: nothing to write (the report says so below).
    if (end.outcome == Outcome::NotDispatched) return;
    if (!end.message.empty()) report_.Notes.push_back({input, end.message});
    try {
      if (!SaveImage(input)) {
        report_.Existing.push_back(input);
        return;
      }
      ++report_.Written;
      targets.Written(output);
      if (end.outcome == Outcome::Stopped) report_.Stopped.push_back(input);
    } catch (const std::exception& e) {
      report_.Failures.push_back({input, CurrentTextWith(kTextNotWritten, {e.what()})});
    }
  });
  Form1->RequestRender(100);
  const TForm1::TRenderEnd& end = watch.Wait();
  if (end.outcome != Outcome::NotDispatched || interrupted) return;
  if (cancelled_ || h.BatchCancelled || Form1->ShuttingDown)
    report_.NotReached.push_back(input);
  else
    report_.Failures.push_back({input, CurrentText(kTextStoppedBeforeDrawing)});
}

// ---------------------------------------------------------------------------------------------
// Window events

void TForm2::TakeRotationKeys(bool take) {
  if (!Form1) return;
  if (Form1->RotLeft1) Form1->RotLeft1->setShortcut(take ? QKeySequence() : QKeySequence(Qt::Key_L));
  if (Form1->RotRight1) Form1->RotRight1->setShortcut(take ? QKeySequence() : QKeySequence(Qt::Key_R));
}

void TForm2::showEvent(QShowEvent*) {
  // A stop asked of a render that still runs stays asked.
  if (!Form1 || !Form1->RenderGuarded()) Host().AbortRender = false;
  // The first opening puts the window over the main window; later ones keep it where the user
  // (or the last run) left it, on the screen.
  WindowLayout::BatchShown(!placed_ && Form1);
  if (Form1) placed_ = true;
  raise();
}

void TForm2::hideEvent(QHideEvent*) { TakeRotationKeys(false); }

void TForm2::closeEvent(QCloseEvent* e) {
  // The close box during a run is Cancel: the window closes a second later.
  if (running_) {
    Button4Click();
    e->ignore();
    return;
  }
  EngineHost& h = Host();
  // Never under a render that still runs (some effects ignore the stop): its flags are its own.
  if (!Form1 || !Form1->RenderGuarded()) {
    h.AbortRender = false;
    h.Busy = false;
  }
  TakeRotationKeys(false);
  e->accept();
}

bool TForm2::event(QEvent* e) {
  if (e->type() == QEvent::WindowActivate) {
    if (!running_) Host().BatchCancelled = false;
    TakeRotationKeys(true);
  }
  return QWidget::event(e);
}

bool TForm2::eventFilter(QObject* watched, QEvent* event) {
  if (watched == ListBox1->viewport()) {
    switch (event->type()) {
      case QEvent::DragEnter:
      case QEvent::DragMove: {
        auto* d = static_cast<QDropEvent*>(event);
        if (!LocalFiles(d->mimeData()).isEmpty()) d->acceptProposedAction();
        return true;
      }
      case QEvent::Drop: {
        auto* d = static_cast<QDropEvent*>(event);
        const QStringList files = LocalFiles(d->mimeData());
        d->acceptProposedAction();
        Guarded("dropping files on the list", [&] { FilesDrop(files); });
        return true;
      }
      default:
        return false;
    }
  }
  if (watched == ListBox1 && event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    if (key == Qt::Key_Delete) {
      Guarded("removing files", [&] { ListBox1KeyDown(key); });
      return true;
    }
  }
  if (watched == Edit1 && event->type() == QEvent::FocusOut) Guarded("the output directory", [this] { Edit1Exit(); });
  return QWidget::eventFilter(watched, event);
}

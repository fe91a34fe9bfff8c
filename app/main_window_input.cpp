// Every way a new source picture enters the main window: the open command, the shared file
// loader (command line, drops), an address on the command line, paste and drop. Each ends with
// the source in the left pane, the result as its copy, the sizes and status line up to date,
// and a source step and a result step in the history.
#include <QApplication>
#include <QClipboard>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QElapsedTimer>
#include <QDir>
#include <QFileInfo>
#include <QMimeData>
#include <QThread>
#include <QUrl>
#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "app/main_window.h"
#include "app/loader_window.h"
#include "app/app_host.h"
#include "app/download.h"
#include "engine/contract.h"
#include "engine/effects/stroke_records.h"
#include "engine/jpeg_density.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "platform/graphics/imageio.h"
#include "platform/graphics/raster.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/dropped_files.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/guard.h"
#include "tools/full_screen_window.h"
#include "tools/batch_window.h"
#include "tools/text_window.h"

namespace {
const char* const kNoFileName = "Atelvion image";

std::string LowerExtension(const std::string& path) {
  std::string ext = std::filesystem::path(path).extension().string();
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return ext;
}

bool IsPictureExtension(const std::string& ext) {
  return ext == ".jpg" || ext == ".jpeg" || ext == ".png" || ext == ".bmp";
}

void ReportLoadError(const std::exception& e) {
  Dialogs().Message(CurrentText(kTextPictureNotOpened) + "\n" + e.what());
}

// A clipboard or dropped image as a 24-bit picture, transparency flattened onto white.
TBitmap FromQImage(const QImage& image) {
  const QImage argb = image.convertToFormat(QImage::Format_ARGB32);
  CheckDecodedSize(argb.width(), argb.height(), "clipboard");
  TBitmap out(argb.width(), argb.height());
  for (int y = 0; y < argb.height(); ++y) {
    const auto* s = reinterpret_cast<const QRgb*>(argb.constScanLine(y));
    std::uint8_t* d = out.ScanLine(y);
    for (int x = 0; x < argb.width(); ++x, d += 3) {
      const int a = qAlpha(s[x]);
      auto over = [a](int c) { return std::uint8_t((c * a + 255 * (255 - a) + 127) / 255); };
      d[0] = over(qBlue(s[x]));
      d[1] = over(qGreen(s[x]));
      d[2] = over(qRed(s[x]));
    }
  }
  return out;
}

void CloseIfVisible(QWidget* w) {
  if (w && w->isVisible()) w->close();
}

bool BatchVisible() { return Form2 && Form2->isVisible(); }

// The live preview starts near the centre of a new source.
void SeedPreview(const TBitmap& source) {
  if (Form4) Form4->ResetPreviewCrop(source, 200);
}

// The source becomes `picture`; the result its copy unless `keepResult`. Sizes recorded, zoom
// 100 %.
void PutPictures(TForm1& f, TBitmap picture, bool keepResult = false) {
  ++f.PictureGeneration;
  f.PicturesReplaced();
  f.Image1->AutoSize = true;
  f.Image2->AutoSize = true;
  if (!keepResult) f.Image2->SetPicture(picture);
  f.Image1->SetPicture(std::move(picture));
  f.SourceWidth = f.Image1->Picture().Width();
  f.SourceHeight = f.Image1->Picture().Height();
  Host().ResultWidth = f.Image2->Picture().Width();
  Host().ResultHeight = f.Image2->Picture().Height();
  f.TrackBar3->setValue(100);
  f.TrackBar3Change();
}

// The zoom that shows the whole picture of the wider pane, at most 100 %.
void FitZoom(TForm1& f) {
  const bool sourcePane = f.ScrollBox2->width() < f.ScrollBox1->width();
  const QWidget* box = sourcePane ? static_cast<QWidget*>(f.PaintBox1) : f.PaintBox2;
  const int pw = sourcePane ? f.SourceWidth : Host().ResultWidth;
  const int ph = sourcePane ? f.SourceHeight : Host().ResultHeight;
  if (pw <= 0 || ph <= 0) return;
  const int a = int(std::int64_t(box->width()) * 100 / pw), b = int(std::int64_t(box->height()) * 100 / ph);
  f.TrackBar3->setValue(std::min({a, b, 100}));
}

// A new result: no effect made it yet.
void ForgetResultCaption(TForm1& f) {
  f.NewImage = true;
  f.DrawingReplaced();
}

// A decoded picture becomes the source and the result under `name` at `dpi`, which the status
// line shows and the history keeps, so that undo and redo show it too.
void TakePicture(TForm1& f, TBitmap picture, const std::string& name, int dpi) {
  CloseIfVisible(Form9);
  PutPictures(f, std::move(picture));
  EventLoop::Instance().ProcessMessages();
  f.SourceFileName = name;
  Host().SourceDpi = dpi;
  f.ShowSourceStatus();
  f.CenterImages();
  ForgetResultCaption(f);
  f.SaveToHistory(kHistorySource);
  f.SaveToHistory(kHistoryResult);
}

// The shared loader's work, with an optional step between decoding and the first change (the
// drop records the old source there). `name` is the picture's name from then on.
bool LoadFile(TForm1& f, const std::string& fileName, const std::string& name,
              const std::function<void()>& beforeChange) {
  // Never under a render that is still on the stack: its engine works on these pictures.
  if (f.RenderGuarded()) return false;
  Host().AbortRender = true;
  CloseIfVisible(Form13);
  f.ZoomTo100();
  TBitmap picture;
  try {
    picture = DecodePictureFile(fileName, false);
  } catch (const std::exception& e) {
    ReportLoadError(e);
    return false;
  }
  if (beforeChange) beforeChange();
  // The strokes of the painting made from the old picture no longer apply.
  ClearStrokeRecords();
  f.OpenDialogFileName = QString::fromStdString(fileName);
  // The photo's own resolution, not the one of the photo before it.
  TakePicture(f, std::move(picture), name, PictureFileDensity(fileName));
  return true;
}

// Drops on the source pane: local files only. While a render holds the pictures the drop is
// refused, so that the program the files come from learns that they were not taken.
class DropEvents : public QObject {
 public:
  explicit DropEvents(TForm1* form) : QObject(form), form_(form) {
    setObjectName("DropEvents");
    form->ScrollBox1->installEventFilter(this);
  }
  bool eventFilter(QObject*, QEvent* e) override {
    const QEvent::Type type = e->type();
    if (type != QEvent::DragEnter && type != QEvent::DragMove && type != QEvent::Drop) return false;
    auto* d = static_cast<QDropEvent*>(e);
    const QStringList files = LocalFiles(d->mimeData());
    if (files.isEmpty() || form_->RenderGuarded()) {
      d->setDropAction(Qt::IgnoreAction);
      d->ignore();
      return true;
    }
    d->acceptProposedAction();
    if (type == QEvent::Drop) Guarded("dropping a file", [&] { form_->FilesDropped(files); });
    return true;
  }

 private:
  TForm1* form_;
};
}  // namespace

void TForm1::WirePictureInOut() {
  auto action = [this](QAction*& a, const char* name, QKeySequence key, void (TForm1::*handler)()) {
    a = new QAction(this);
    a->setObjectName(name);
    if (!key.isEmpty()) a->setShortcut(key);
    connect(a, &QAction::triggered, this, [this, handler, name] { Guarded(name, [&] { (this->*handler)(); }); });
    addAction(a);
  };
  action(Openpicture1, "Openpicture1", QKeySequence(Qt::CTRL | Qt::Key_O), &TForm1::Openpicture1Click);
  action(Savedrawing1, "Savedrawing1", QKeySequence(Qt::CTRL | Qt::Key_S), &TForm1::Savepicture1Click);
  action(Savecurrentimage1, "Savecurrentimage1", QKeySequence(), &TForm1::Saveinprogress1Click);
  action(Copierpressepapier1, "Copierpressepapier1", QKeySequence(Qt::CTRL | Qt::Key_C),
         &TForm1::Copierledessindanslepressepapier1Click);
  action(Collerpressepapier1, "Collerpressepapier1", QKeySequence(Qt::CTRL | Qt::Key_V),
         &TForm1::Colleruneimagedepuislepressepapier1Click);
  action(papierpeint1, "papierpeint1", QKeySequence(Qt::CTRL | Qt::Key_W), &TForm1::EnregistrerenfonddcranWindows1Click);
  ScrollBox1->setAcceptDrops(true);
  new DropEvents(this);
}

void TForm1::Openpicture1Click() {
  if (RenderGuarded()) return;
  // The loading pause processes messages; a second open must not start inside it.
  static bool opening = false;
  if (opening) return;
  opening = true;
  struct Reset {
    ~Reset() { opening = false; }
  } reset;

  CloseIfVisible(Form13);
  CloseIfVisible(LoaderForm);
  {
    HourGlass wait;
    if (Form4 && Form4->isVisible()) {
      // The render stops at its next poll; the window gets a moment to let go of it.
      Host().AbortRender = true;
      Form4->close();
      QThread::msleep(1000);
    }
    CloseIfVisible(Form9);
    ZoomTo100();
  }

  const QString folder = PhotoFolder();
  const std::optional<QString> chosen =
      Dialogs().OpenFile("Open a picture", folder, "Image files (*.bmp *.jpg *.jpeg *.png *.BMP *.JPG *.JPEG *.PNG)");

  if (chosen && !chosen->isEmpty()) {
    HourGlass wait;
    const std::string path = chosen->toStdString();
    // The short loading pause over the window, gone before decoding starts.
    if (Form7) {
      Form7->ShowOverlay(this);
      EventLoop::Instance().ProcessMessages();
      Form7->repaint();
      Delay(850);
      Form7->HideOverlay();
      EventLoop::Instance().ProcessMessages();
    }
    TBitmap picture;
    int dpi = kDefaultDensity;
    try {
      picture = DecodePictureFile(path, true);
      dpi = PictureFileDensity(path);
    } catch (const std::exception& e) {
      ReportLoadError(e);
      picture = TBitmap();
    }
    if (!picture.Empty()) {
      ClearStrokeRecords();
      Host().SourceDpi = dpi;
      NewImage = true;
      PutPictures(*this, std::move(picture));
      SeedPreview(Image1->Picture());
      OpenFolder = std::filesystem::path(path).parent_path().string();
      OpenDialogFileName = *chosen;
      SourceFileName = std::filesystem::path(path).filename().string();
      SourcePath = path;
      ShowSourceStatus();
      SaveToHistory(kHistorySource);
      ForgetResultCaption(*this);
      SaveToHistory(kHistoryResult);
    }
  }
  FitZoom(*this);
  CenterImages();
  if (!BatchVisible() && Form4) {
    Form4->show();
    EventLoop::Instance().ProcessMessages();
  }
  if (Form4) Form4->ShowStrokeButtons(false);
}

QString TForm1::PhotoFolder() const {
  if (!OpenDialogFileName.isEmpty()) {
    const QFileInfo photo(OpenDialogFileName);
    if (photo.absoluteDir().exists()) return photo.absolutePath();
  }
  if (!OpenFolder.empty() && QFileInfo(QString::fromStdString(OpenFolder)).isDir())
    return QString::fromStdString(OpenFolder);
  return {};
}

bool TForm1::LoadImageFile(const std::string& fileName) {
  return LoadFile(*this, fileName, std::filesystem::path(fileName).filename().string(), {});
}

void TForm1::LoadImageatStartup(const QString& argument) {
  if (argument.left(7).toLower() == "http://") {
    Host().AbortRender = true;
    CloseIfVisible(Form13);
    ZoomTo100();
    delete PendingDownload;
    const int generation = PictureGeneration;
    PendingDownload = new TDownload(
        argument,
        [this, generation, argument](const QByteArray& data, const QString& error) {
          Guarded("downloading a picture", [&] { DownloadArrived(generation, argument, data, error); });
        },
        this);
    return;
  }
  const std::string path = argument.toStdString();
  const std::string ext = LowerExtension(path);
  if (IsPictureExtension(ext)) {
    if (LoadImageFile(path)) OpenDialogFileName = argument;
  } else if (ext == ".atv") {
    if (!QFileInfo(argument).exists())
      Dialogs().Message("File not found");
    else if (Form4)
      Form4->LoadParametersAtStartup(path);
  }
}

void TForm1::DownloadArrived(int generation, const QString& address, const QByteArray& data, const QString& error) {
  if (PendingDownload) {
    PendingDownload->deleteLater();
    PendingDownload = nullptr;
  }
  // The user moved on (another picture, or a render runs): the late picture is not wanted.
  if (generation != PictureGeneration || RenderGuarded()) {
    std::fprintf(stderr, "Atelvion: the picture from %s arrived too late and was dropped\n", qPrintable(address));
    return;
  }
  if (!error.isEmpty()) {
    Dialogs().Message(CurrentTextWith(kTextPictureNotDownloaded, {address.toStdString()}) + "\n" + error.toStdString());
    return;
  }
  TBitmap picture;
  try {
    picture = DecodeDownloadedPicture({reinterpret_cast<const std::uint8_t*>(data.constData()), std::size_t(data.size())});
  } catch (const std::exception& e) {
    Dialogs().Message(CurrentTextWith(kTextDownloadNotOpened, {address.toStdString()}) + "\n" + e.what());
    return;
  }
  TakePicture(*this, std::move(picture), kNoFileName, kDefaultDensity);
}

void TForm1::Colleruneimagedepuislepressepapier1Click() {
  if (RenderGuarded() || (Form9 && Form9->isVisible())) return;
  const QMimeData* m = QGuiApplication::clipboard()->mimeData();
  TBitmap pasted;
  if (m && m->hasImage()) {
    const QImage image = qvariant_cast<QImage>(m->imageData());
    if (!image.isNull()) pasted = FromQImage(image);
  }
  if (!pasted.Empty()) {
    PutPictures(*this, std::move(pasted), true);
    SourceFileName = kNoFileName;
    // A pasted picture carries no resolution of its own.
    Host().SourceDpi = kDefaultDensity;
  }
  Delay(300);
  Delay(200);
  // Pictures of different sizes (also when the clipboard held none): the result becomes a copy
  // of the source. A source of the result's size leaves the drawing in place, with its name.
  if (Image1->Picture().Width() != Image2->Picture().Width() ||
      Image1->Picture().Height() != Image2->Picture().Height()) {
    Image2->SetPicture(Image1->Picture());
    ForgetResultCaption(*this);
  }
  ZoomTo100();
  SourceWidth = Host().ResultWidth = Image1->Picture().Width();
  SourceHeight = Host().ResultHeight = Image1->Picture().Height();
  TrackBar3Change();
  // A drawing kept beside the new photo may be the replay, and its line stays.
  ShowStatusLine();
  CenterImages();
  SaveToHistory(kHistorySource);
  SaveToHistory(kHistoryResult);
  if (!BatchVisible() && Form4) Form4->show();
  SeedPreview(Image1->Picture());
  AppHost& h = AppHost::Instance();
  h.PreviewResult = TBitmap(220, 220);
  TCanvas(h.PreviewResult).CopyRect(Rect(0, 0, 220, 220), Image1->Picture(), Rect(0, 0, 220, 220));
  h.PreviewPicture = h.PreviewResult;
  if (Form4) {
    Form4->Timer1.SetInterval(500);
    Form4->ShowStrokeButtons(false);
  }
}

void TForm1::FilesDropped(const QStringList& files) {
  if (RenderGuarded() || files.isEmpty()) return;
  const std::string path = files.first().toStdString();
  // The old source is recorded only when the new picture really comes.
  if (!LoadFile(*this, path, kNoFileName, [this] { SaveToHistory(kHistorySource); }))
    return;
  ShowSourceStatus();
  if (Form4 && Form4->isVisible()) Form4->Timer1.SetInterval(500);
  if (Form4) Form4->ShowStrokeButtons(false);
}

// The result picture handed to the outside world: saved as JPEG, PNG or BMP (also while a
// render is still drawing), copied to the clipboard, or made the desktop wallpaper.
#include <QApplication>
#include <QClipboard>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QStandardPaths>
#include <QThread>
#include <algorithm>
#include <filesystem>

#include "app/main_window.h"
#include "app/loader_window.h"
#include "app/app_host.h"
#include "app/wallpaper.h"
#include "engine/jpeg_density.h"
#include "engine/text_list.h"
#include "parameters/parameters_window.h"
#include "parameters/table/effect_table.h"
#include "platform/graphics/imageio.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "platform/qt/picture_view.h"
#include "tools/text_window.h"

namespace {
const char* const kNoFileName = "Atelvion image";
const char* const kSaveFilter = "JPG Image files (*.jpg *.jpeg);;PNG Image files (*.png);;BMP Image files (*.bmp)";

std::string Lower(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return s;
}

bool EndsWithNoCase(const std::string& s, const std::string& tail) {
  return s.size() >= tail.size() && Lower(s.substr(s.size() - tail.size())) == tail;
}

// The name without its last four characters (empty when it is shorter).
std::string LessFour(const std::string& s) { return s.size() > 4 ? s.substr(0, s.size() - 4) : std::string(); }

bool HasSourceName(const std::string& n) { return !n.empty() && n != kNoFileName; }

// Every proposal ends in ".jpg": appended to a name without extension, otherwise put in place
// of the name's last four characters.
std::string WithJpg(const std::string& name) {
  const std::size_t sep = name.find_last_of("/\\");
  const std::size_t dot = name.find_last_of('.');
  const bool hasExtension = dot != std::string::npos && (sep == std::string::npos || dot > sep);
  return hasExtension ? LessFour(name) + ".jpg" : name + ".jpg";
}

// Writes `bytes` as `name`, asking first when the file exists; false when nothing was written
// (declined). `beforeQuestion` runs when the question is about to be asked. Throws when the
// write fails; the earlier file is then left as it was.
bool WriteAsked(const std::string& name, const std::vector<std::uint8_t>& bytes,
                const std::function<void()>& beforeQuestion = {}) {
  if (std::filesystem::exists(name)) {
    if (beforeQuestion) beforeQuestion();
    if (!Dialogs().Ask(CurrentLanguage().OverwriteQuestion, DialogService::Buttons::OkCancel)) return false;
  }
  WriteFileBytes(name, bytes);
  return true;
}

// Saves the result in the format of `filterIndex`; returns the name written, or empty when
// the user declined to overwrite.
std::string SaveResult(const TBitmap& result, int filterIndex, const std::string& chosen,
                       const std::function<void()>& beforeQuestion = {}) {
  const std::string name = TForm1::SaveFileName(filterIndex, chosen);
  std::vector<std::uint8_t> bytes;
  if (filterIndex == 2) {
    // Red, green, blue and alpha, every pixel opaque.
    TBitmap rgba = result;
    rgba.SetPixelFormat(PixelFormat::pf32bit);
    bytes = EncodePng(rgba, 3);
  } else if (filterIndex == 3) {
    TBitmap rgb = result;
    rgb.SetPixelFormat(PixelFormat::pf24bit);
    bytes = EncodeBmp(rgb);
  } else {
    bytes = EncodeJpeg(result, 95);
  }
  if (!WriteAsked(name, bytes, beforeQuestion)) return {};
  // The resolution goes into the header of a file that was just written.
  if (filterIndex == 1) WriteJpegDensity(name, Host().SourceDpi);
  return name;
}

void ReportSaveError(const std::exception& e) {
  Dialogs().Message(CurrentText(kTextDrawingNotSaved) + "\n" + e.what());
}

std::string Folder(const std::string& path) { return std::filesystem::path(path).parent_path().string(); }

}  // namespace

QString TForm1::SaveDialogStart(const std::string& proposed) const {
  const QString folder = SaveFolder.empty() ? PhotoFolder() : QString::fromStdString(SaveFolder);
  if (folder.isEmpty()) return QString::fromStdString(proposed);
  return QDir(folder).filePath(QString::fromStdString(proposed));
}

std::string TForm1::ProposedSaveName(const std::string& n, bool longNames, const std::string& effect,
                                     const std::array<int, 5>& p) {
  std::string name;
  if (!longNames) {
    name = HasSourceName(n) ? LessFour(n) + "_Atelvion.jpg" : std::string(kNoFileName) + ".jpg";
  } else {
    name = HasSourceName(n) ? "Atelvion_" + LessFour(n) + "_" + effect : std::string(kNoFileName) + ".jpg_" + effect;
    for (int v : p) name += "_" + std::to_string(v);
  }
  return WithJpg(name);
}

std::string TForm1::ProposedResultName() const {
  AppHost& h = AppHost::Instance();
  return ProposedSaveName(SourceFileName, LongFileNames, EffectName(h.EffectIndex(), CurrentText), h.Params);
}

std::string TForm1::ProposedInProgressName(const std::string& n, int percent) {
  const std::string name = HasSourceName(n) ? "Atelvion " + std::to_string(percent) + " " + n
                                            : std::string(kNoFileName) + " " + std::to_string(percent) + ".jpg";
  return WithJpg(name);
}

std::string TForm1::SaveFileName(int filterIndex, const std::string& chosen) {
  if (filterIndex == 2) return EndsWithNoCase(chosen, ".png") ? chosen : chosen + ".png";
  if (filterIndex == 3) return EndsWithNoCase(chosen, ".bmp") ? chosen : chosen + ".bmp";
  return EndsWithNoCase(chosen, ".jpg") || EndsWithNoCase(chosen, ".jpeg") ? chosen : chosen + ".jpg";
}

int TForm1::SaveFilterIndex(const std::string& chosen, int chosenFilter) {
  if (EndsWithNoCase(chosen, ".jpg") || EndsWithNoCase(chosen, ".jpeg")) return 1;
  if (EndsWithNoCase(chosen, ".png")) return 2;
  if (EndsWithNoCase(chosen, ".bmp")) return 3;
  return chosenFilter > 0 ? chosenFilter : 1;
}

void TForm1::Savepicture1Click() {
  EventLoop::Instance().ProcessMessages();
  if (Host().Busy) return;
  const bool paramsShown = Form4 && Form4->isVisible();
  if (paramsShown) {
    Form4->setWindowOpacity(1 / 255.0);
    if (LoaderForm && LoaderForm->isVisible()) LoaderForm->close();
  }
  // The parameters window comes back whatever happens below.
  struct Restore {
    bool shown;
    ~Restore() {
      if (!Form4) return;
      if (shown) Form4->show();
      Form4->setWindowOpacity(1.0);
    }
  } restore{paramsShown};

  TrackBar3->setValue(100);
  const std::string proposed = ProposedResultName();
  EventLoop::Instance().ProcessMessages();
  int chosenFilter = 0;
  const std::optional<QString> chosen = Dialogs().SaveFile(
      QString::fromStdString(CurrentText(2)), SaveDialogStart(proposed), kSaveFilter, &chosenFilter);
  if (!chosen || chosen->isEmpty()) return;  // names and folders stay as they were
  const std::string path = chosen->toStdString();
  SaveFolder = Folder(path);
  try {
    const int filter = SaveFilterIndex(path, chosenFilter);
    const std::string written = SaveResult(Image2->Picture(), filter, path);
    if (!written.empty()) LastSavedFile = written;
  } catch (const std::exception& e) {
    ReportSaveError(e);
  }
}

void TForm1::Saveinprogress1Click() {
  const std::string proposed = ProposedInProgressName(SourceFileName, ProgressBar1->value());
  int chosenFilter = 0;
  const std::optional<QString> chosen = Dialogs().SaveFile(
      QString::fromStdString(CurrentText(2)), SaveDialogStart(proposed), kSaveFilter, &chosenFilter);
  if (!chosen || chosen->isEmpty()) return;
  const std::string path = chosen->toStdString();
  SaveFolder = Folder(path);
  const int filter = SaveFilterIndex(path, chosenFilter);
  try {
    // The parameters window would cover the question about the JPEG file.
    SaveResult(Image2->Picture(), filter, path, [filter] {
      if (filter == 1 && Form4 && Form4->isVisible()) Form4->close();
    });
  } catch (const std::exception& e) {
    ReportSaveError(e);
  }
}

void TForm1::Copierledessindanslepressepapier1Click() {
  if (Host().Busy || (Form9 && Form9->isVisible())) return;
  ZoomTo100();
  Delay(200);
  QGuiApplication::clipboard()->setImage(PictureImage(Image2->Picture()).copy());
  Delay(500);
}

void TForm1::EnregistrerenfonddcranWindows1Click() {
  if (Host().Busy) return;
  const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  const QString path = QDir(folder).filePath("Atelvion.bmp");
  try {
    QDir().mkpath(folder);
    TBitmap rgb = Image2->Picture();
    rgb.SetPixelFormat(PixelFormat::pf24bit);
    WriteFileBytes(path.toStdString(), EncodeBmp(rgb));
  } catch (const std::exception& e) {
    ReportSaveError(e);
    return;
  }
  Delay(500);
  const QString failed = ApplyWallpaper(path, WallpaperRunner);
  if (!failed.isEmpty())
    Dialogs().Message(CurrentTextWith(kTextWallpaperNotSet, {path.toStdString(), failed.toStdString()}));
}

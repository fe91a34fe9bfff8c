// The parameters window's buttons after a brushstroke painting: the high-resolution replay and
// the SVG export of its strokes.
#include <filesystem>
#include <string>

#include "app/main_window.h"
#include "engine/effects/stroke_records.h"
#include "engine/text_list.h"
#include "parameters/high_resolution_window.h"
#include "parameters/parameters_window.h"
#include "platform/graphics/imageio.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"

void TForm4::ShowStrokeButtons(bool show) {
  Image12->setVisible(show);
  Image13->setVisible(show);
  if (show) {
    Image12->raise();
    Image13->raise();
  }
}

void TForm4::Image12Click() {
  if (!Form17 || (Form1 && Form1->RenderGuarded())) return;
  EventLoop::Instance().RunModal(Form17);
}

void TForm4::Image13Click() {
  if (!Form1) return;
  // The name the save command proposes for the picture shown, as an SVG file: the strokes belong
  // to that picture, and a photo opened before a pasted, dropped or downloaded one must not have
  // its SVG file proposed (an SVG save replaces without asking).
  const std::string proposed =
      std::filesystem::path(Form1->ProposedResultName()).replace_extension(".svg").string();
  const QString start = Form1->SaveDialogStart(proposed);
  std::optional<QString> chosen = Dialogs().SaveFile(QString(), start, "SVG files (*.svg *.SVG)");
  if (!chosen || chosen->isEmpty()) return;
  std::string path = chosen->toStdString();
  if (!std::filesystem::path(path).has_extension()) path += ".svg";
  // The header takes the source's own size: the strokes are in its pixels whatever the zoom.
  const TBitmap& source = Form1->Image1->Picture();
  const std::string text = SvgFileText(source.Width(), source.Height(), Strokes().SvgLines);
  try {
    WriteFileBytes(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
  } catch (const std::exception& e) {
    Dialogs().Message(CurrentTextWith(kTextSvgNotSaved, {e.what()}));
  }
}

// The parameters window's side of the retouch brush: the button that switches retouch mode on
// and off, and the round cursor the result pane shows meanwhile.
#include "app/app_host.h"
#include "app/history/history.h"
#include "app/main_window.h"
#include "app/render/retouch.h"
#include "engine/operations/retouch.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "tools/text_window.h"

void TForm4::Button4Click() {
  if (!Form1 || !Form13) return;
  EngineHost& h = Host();
  if (h.RetouchMode) {
    h.RetouchMode = false;
    RetouchMask.Clear();
    Form1->ShowRetouchCursor(false);
    Form13->close();
    return;
  }
  // Retouching starts from a finished result: not while one is being drawn.
  if (Form1->RenderGuarded()) return;
  h.AbortRender = true;
  Button4->repaint();
  Form13->show();
  Form13->raise();
  CreateCursor();
  Form1->ShowRetouchCursor(true);
  h.RetouchMode = true;
  const TBitmap& result = Form1->Image2->Picture();
  RetouchMask.Reset(result.Width(), result.Height());
  // The result as it is now is the step the first stroke's undo goes back to; the text window's
  // unconfirmed text is no part of it (the window puts it on again).
  if (Form9 && Form9->TextShown()) Form9->EraseText();
  Form1->SaveToHistory(kHistoryResult);
}

void TForm4::CreateCursor() {
  if (!Form1 || !Form13) return;
  RetouchCursor =
      RetouchCursorPicture(Form1->TrackBar3->value(), Form13->TrackBar1->value(), Form13->CheckBox1->isChecked());
}

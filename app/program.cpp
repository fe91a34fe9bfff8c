// The program entry: shows the splash, creates every window in its fixed order, fades the
// splash out, creates the picture store and runs the event loop.
#include <QApplication>
#include <QScreen>
#include <QThread>
#include <cstdio>
#include <cstdlib>
#include <cxxabi.h>
#include <functional>
#include <string>
#include <typeinfo>

#include "app/main_window.h"
#include "app/splash_window.h"
#include "app/loader_window.h"
#include "app/app_host.h"
#include "app/program.h"
#include "app/styles.h"
#include "localisation/about_window.h"
#include "localisation/donation_window.h"
#include "localisation/credits_window.h"
#include "parameters/custom_brushes_window.h"
#include "parameters/high_resolution_window.h"
#include "parameters/parameters_window.h"
#include "parameters/retouch_brush_window.h"
#include "parameters/effect_thumbnail_window.h"
#include "platform/qt/dialogs.h"
#include "platform/qt/event_loop.h"
#include "tools/full_screen_window.h"
#include "tools/batch_window.h"
#include "tools/frames_window.h"
#include "tools/pause_window.h"
#include "tools/print_preview_window.h"
#include "tools/resize_window.h"
#include "tools/source_modification_window.h"
#include "tools/script_window.h"
#include "tools/text_window.h"

namespace {
void ProcessMessages() { EventLoop::Instance().ProcessMessages(); }

std::string ClassName(const std::exception& e) {
  int status = 0;
  char* readable = abi::__cxa_demangle(typeid(e).name(), nullptr, nullptr, &status);
  std::string name = status == 0 && readable ? readable : typeid(e).name();
  std::free(readable);
  return name;
}
}  // namespace

bool CreateGuarded(const char* variable, const std::function<void()>& create) {
  try {
    create();
    return true;
  } catch (const std::exception& e) {
    Dialogs().Message(std::string("Error creating ") + variable);
    Dialogs().Message("Exception class name = " + ClassName(e));
    Dialogs().Message(std::string("Exception message = ") + e.what());
  } catch (...) {
    Dialogs().Message(std::string("Error creating ") + variable);
    Dialogs().Message("Exception class name = unknown");
    Dialogs().Message("Exception message = ");
  }
  return false;
}

void DestroyWindows() {
  // The reverse of the creation order, so that no window outlives one it refers to; the
  // parameters window goes before the main window that owns it.
  auto gone = [](auto*& window) {
    delete window;
    window = nullptr;
  };
  gone(LoaderForm);
  gone(Form16);
  gone(Form15);
  gone(Form14);
  gone(CustBrushForm);
  gone(Form17);
  gone(Form7);
  gone(Form6);
  gone(Form5);
  gone(Form4);
  gone(Form3);
  gone(Form2);
  gone(Form8);
  gone(Form9);
  gone(Form11);
  gone(Form10);
  gone(Form13);
  gone(Form12);
  gone(Form1);
}

bool CreateWindows(const WindowCreationHook& hook) {
  DestroyWindows();
  // Every window exists from start-up to the end; later steps use them all, so a window that
  // cannot be made ends start-up after its messages instead of running on without it.
  struct Step {
    const char* variable;
    std::function<void()> create;
  } steps[] = {
      {"Form1", [] { Form1 = new TForm1; }},
      {"Form12", [] { Form12 = new TForm12(Form1); }},
      {"Form13", [] { Form13 = new TForm13(Form1); }},
      {"Form10", [] { Form10 = new TForm10; }},
      {"Form11", [] { Form11 = new TForm11; }},
      {"Form9", [] { Form9 = new TForm9; }},
      {"Form8", [] { Form8 = new TForm8(Form1); }},
      {"Form2", [] { Form2 = new TForm2; }},
      {"Form3", [] { Form3 = new TForm3(Form1); }},
      {"Form4", [] { Form4 = new TForm4(Form1); }},
      {"Form5", [] { Form5 = new TForm5; }},
      {"Form6", [] { Form6 = new TForm6; }},
      {"Form7", [] { Form7 = new TForm7; }},
      {"Form17", [] { Form17 = new TForm17(Form1); }},
      {"CustBrushForm", [] { CustBrushForm = new TCustBrushForm; }},
      {"Form14", [] { Form14 = new TForm14; }},
      {"Form15", [] { Form15 = new TForm15; }},
      {"Form16", [] { Form16 = new TForm16(Form4); }},
      {"LoaderForm", [] { LoaderForm = new TLoaderForm; }},
  };
  for (const Step& s : steps) {
    if (!CreateGuarded(s.variable, [&] {
          if (hook) hook(s.variable);
          s.create();
        }))
      return false;
    std::string v = s.variable;
    if (v == "CustBrushForm" && SplashForm) {
      SplashForm->SetPercent(100);
      for (int i = 0; i < 2; ++i) {
        SplashForm->repaint();
        ProcessMessages();
      }
    }
    if (v == "Form14" || v == "Form15" || v == "Form16" || v == "LoaderForm") ProcessMessages();
  }
  return true;
}

void EndOnlyWithTheMainWindow() {
  // A message shown before the main window appears (a file named on the command line that is
  // missing, say) is for a while the only window: closing it must not end start-up. Closing the
  // main window ends the program itself.
  QApplication::setQuitOnLastWindowClosed(false);
}

int ProgramMain(int argc, char** argv) {
  QApplication app(argc, argv);
  QApplication::setApplicationName("Atelvion");
  EndOnlyWithTheMainWindow();
  SetHost(&AppHost::Instance());
  EventLoop::Instance().OnIdle = [] {
    if (Form1) Form1->AppIdle();
  };

  SplashForm = new TSplashForm;
  SplashForm->show();
  ProcessMessages();
  // Every window is built in the dark style; the first idle applies the stored one.
  SetApplicationStyle("Charcoal Dark Slate");

  if (!CreateWindows({})) return 1;

  // Fade the splash out (about 420 ms).
  for (int n = 24; n >= 1; --n) {
    SplashForm->setWindowOpacity(10.0 * n / 255.0);
    ProcessMessages();
    QThread::msleep(unsigned(n + 5));
  }
  SplashForm->hide();
  ProcessMessages();
  if (!CreateGuarded("Repository", [] { AppHost::Instance().CreateRepository(); })) return 1;
  ProcessMessages();
  delete SplashForm;
  SplashForm = nullptr;

  if (QScreen* screen = QGuiApplication::primaryScreen()) Form7->resize(screen->geometry().size());

  // The main window stays hidden until the first idle has finished start-up.
  return app.exec();
}

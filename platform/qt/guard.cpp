/*
 * Runs work so that no exception leaves it: either kind is caught, cleanup runs first, then the
 * error goes to stderr and, when an application exists, to a message box.
 */
#include "platform/qt/guard.h"

#include <QApplication>
#include <cstdio>

#include "platform/qt/dialogs.h"

void ReportException(const char* where, const std::exception* e) {
  std::string text = e ? e->what() : "an unknown error";
  std::fprintf(stderr, "Atelvion: error in %s: %s\n", where, text.c_str());
  if (QApplication::instance()) Dialogs().Message(text);
}

bool Guarded(const char* where, const std::function<void()>& work, const std::function<void()>& cleanup) {
  try {
    work();
    return true;
  } catch (const std::exception& e) {
    if (cleanup) cleanup();
    ReportException(where, &e);
  } catch (...) {
    if (cleanup) cleanup();
    ReportException(where, nullptr);
  }
  return false;
}

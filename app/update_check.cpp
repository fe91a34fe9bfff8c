/*
 * Asks the program's web site which version is current and tells the user about it. Start begins
 * one download at a time, and Arrived, called when that download finishes, turns the reply or its
 * error into a pending Answer. ShowPendingAnswer later shows that answer once and clears it. A
 * manual check also reports failures and an up-to-date version, while a silent check speaks only
 * when the site names a different version. Drop, which the destructor also runs, cancels any
 * running download and discards the pending answer.
 */
#include "app/update_check.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QNetworkInformation>

#include "app/download.h"
#include "app/version.h"
#include "app/web_site.h"
#include "engine/text_list.h"
#include "localisation/information_window.h"
#include "platform/qt/dialogs.h"

namespace {

bool SystemOnline() {
  // Loads the default backend only when there is no instance yet; with no backend, the system
  // counts as offline.
  if (!QNetworkInformation::instance() && !QNetworkInformation::loadDefaultBackend()) return false;
  QNetworkInformation* info = QNetworkInformation::instance();
  return info && info->reachability() == QNetworkInformation::Reachability::Online;
}
}  // namespace

std::function<bool()> IsOnline = SystemOnline;

// Accepts only the reply's first line, trimmed of blanks, at most 16 characters long, made of
// digit groups joined by single dots: "1.2.10\r\n" gives "1.2.10", while "1..2", ".1" and "1." are
// rejected.
std::optional<std::string> ParseRemoteVersion(std::string_view answer) {
  const std::size_t end = answer.find('\n');
  std::string_view line = answer.substr(0, end);
  auto blank = [](char c) { return c == ' ' || c == '\t' || c == '\r'; };
  while (!line.empty() && blank(line.front())) line.remove_prefix(1);
  while (!line.empty() && blank(line.back())) line.remove_suffix(1);
  if (line.empty() || line.size() > 16) return std::nullopt;
  bool digitBefore = false;
  for (char c : line) {
    if (c >= '0' && c <= '9') {
      digitBefore = true;
    } else if (c == '.' && digitBefore) {
      digitBefore = false;
    } else {
      return std::nullopt;
    }
  }
  if (!digitBefore) return std::nullopt;  // a trailing dot
  return std::string(line);
}

TUpdateCheck::TUpdateCheck(QObject* parent) : QObject(parent) {}

TUpdateCheck::~TUpdateCheck() { Drop(); }

void TUpdateCheck::Start(Mode mode) {
  if (download_) {
    // A manual request during the silent check takes over its answer; a second manual one waits.
    if (mode == Mode::Manual) mode_ = Mode::Manual;
    return;
  }
  const std::string address = WebPage("/currentversion.txt");
  // With no address, no download starts and the mode stays as it was.
  if (address.empty()) return;
  mode_ = mode;
  // Clears any answer left from an earlier check, so it cannot be shown in place of this check's
  // answer.
  pending_.reset();
  const QByteArray agent = QFileInfo(QCoreApplication::applicationFilePath()).fileName().toUtf8();
  download_ = new TDownload(
      QString::fromStdString(address), [this](const QByteArray& data, const QString& error) { Arrived(data, error); },
      this, TimeoutMs, kMaxAnswerBytes, agent.isEmpty() ? QByteArray(kProductName) : agent);
}

void TUpdateCheck::Arrived(const QByteArray& data, const QString& error) {
  // A download error goes into failure, and remoteVersion stays empty.
  Answer answer{mode_, {}, error};
  if (error.isEmpty()) {
    if (auto version = ParseRemoteVersion(std::string_view(data.constData(), std::size_t(data.size()))))
      answer.remoteVersion = *version;
    else
      answer.failure = QString::fromStdString(CurrentText(kTextNoVersionInAnswer));
  }
  pending_ = std::move(answer);
  // The download calls back from its own signal; it is deleted once that has returned.
  download_->deleteLater();
  download_ = nullptr;
}

void TUpdateCheck::ShowPendingAnswer() {
  if (!pending_) return;
  // Taken out and cleared before any dialog opens, so each answer is shown at most once.
  const Answer answer = std::move(*pending_);
  pending_.reset();
  const bool manual = answer.mode == Mode::Manual;
  if (answer.remoteVersion.empty()) {
    // The reason a download gives is the system's own text.
    if (manual) Dialogs().Message(CurrentTextWith(kTextUpdateCheckFailed, {answer.failure.toStdString()}));
    return;
  }
  // Any other version counts, an older one too: the site says which version is current.
  if (answer.remoteVersion != kProductVersion) {
    const std::string question = CurrentLanguage().DownloadVersionMessage + " " + Isolated(answer.remoteVersion) + " ?";
    if (Dialogs().Ask(question, DialogService::Buttons::OkCancel)) {
      const std::string page = WebPage("/download");
      if (!page.empty()) OpenLink(page, page);
    }
  } else if (manual) {
    Dialogs().Message(CurrentLanguage().UpToDateMessage);
  }
}

void TUpdateCheck::Drop() {
  pending_.reset();
  if (download_) {
    // Cancelling before the deferred delete keeps the download from delivering an answer after the
    // drop.
    download_->Cancel();
    download_->deleteLater();
    download_ = nullptr;
  }
}

#pragma once
// Asking the product's web site for the current version. Asynchronous: the window stays
// responsive, and the answer is shown only when the program is idle at its main loop with no
// render running, so that no question pops up over a drawing in progress or a dialog.
#include <QObject>
#include <QString>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

class TDownload;

// The version a server announces: the first line of the answer, trimmed of blanks and CR at
// both ends, when it is groups of digits joined by single dots and at most 16 characters long.
// Anything else (an HTML page, "1.0 beta", binary bytes) is no version.
std::optional<std::string> ParseRemoteVersion(std::string_view answer);

class TUpdateCheck : public QObject {
  Q_OBJECT
 public:
  explicit TUpdateCheck(QObject* parent = nullptr);
  ~TUpdateCheck() override;

  // The manual check tells the user every outcome; the silent one only offers a new version.
  enum class Mode { Manual, Silent };
  // Starts a check unless one is running; a manual request during a silent check takes over
  // its answer. Does nothing when the program has no web site.
  void Start(Mode mode);
  bool Running() const { return download_ != nullptr; }
  // Shows an answer that arrived earlier; called by the main window's idle handler, which runs
  // only at the main loop's level, after it has checked that nothing is rendering.
  void ShowPendingAnswer();
  bool AnswerPending() const { return pending_.has_value(); }
  // Drops a running check and an answer not yet shown (quitting).
  void Drop();

  int TimeoutMs = 10000;  // tests shorten it
  static constexpr int kMaxAnswerBytes = 1024;

 private:
  struct Answer {
    Mode mode;
    std::string remoteVersion;  // empty when the check failed
    QString failure;
  };
  void Arrived(const QByteArray& data, const QString& error);
  TDownload* download_ = nullptr;
  Mode mode_ = Mode::Silent;
  std::optional<Answer> pending_;
};

// Whether the system reports a working internet connection; tests replace it. A platform
// without a reachability backend counts as offline.
extern std::function<bool()> IsOnline;

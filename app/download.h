#pragma once
// Fetching from a web address (a picture named on the command line, the update check's version
// file): asynchronous, with a time limit and a size cap, so that a slow or endless answer never
// holds up the program.
#include <QByteArray>
#include <QObject>
#include <QString>
#include <cstdint>
#include <functional>
#include <span>

#include "platform/graphics/bitmap.h"

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

// The picture kind told by the first bytes of downloaded data, tested in this order: "BM" at
// the start, "GIF" at the start, "PNG" from the second byte, FF D8 at the start. Unknown when
// none matches.
enum class DownloadKind { Unknown, Bmp, Gif, Png, Jpeg };
DownloadKind SniffDownloadedPicture(std::span<const std::uint8_t> data);

// Decodes downloaded data by its first bytes into a 24-bit picture. The transparency of a PNG
// or GIF is not flattened: transparent pixels keep the colour stored under them. Throws
// std::runtime_error "Unrecognized file format!" for data of no known kind, and the decoder's
// error for damaged data.
TBitmap DecodeDownloadedPicture(std::span<const std::uint8_t> data);

class TDownload : public QObject {
  Q_OBJECT
 public:
  static constexpr int kDefaultTimeoutMs = 10000;
  static constexpr std::int64_t kDefaultMaxBytes = std::int64_t(256) << 20;

  // Starts fetching `address` at once; `done` is called exactly once, from the event loop,
  // with the data or with an error text (empty on success). Only a 2xx answer succeeds.
  using Done = std::function<void(const QByteArray& data, const QString& error)>;
  TDownload(const QString& address, Done done, QObject* parent = nullptr, int timeoutMs = kDefaultTimeoutMs,
            std::int64_t maxBytes = kDefaultMaxBytes, const QByteArray& userAgent = {});
  ~TDownload() override;

  const QString& Address() const { return address_; }
  bool Finished() const { return finished_; }
  // Stops the transfer without calling `done`.
  void Cancel();

 private:
  void Finish(const QString& error);
  QString address_;
  Done done_;
  std::int64_t maxBytes_;
  QNetworkAccessManager* manager_ = nullptr;
  QNetworkReply* reply_ = nullptr;
  QTimer* timer_ = nullptr;
  QByteArray data_;
  bool finished_ = false;
};

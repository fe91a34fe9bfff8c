/*
 * Recognises a downloaded picture by its leading bytes and decodes it into a 24-bit bitmap,
 * handling GIF through Qt's reader. TDownload fetches one address with a single overall time limit
 * and a byte limit, collecting data as it arrives. It reports exactly once through its callback:
 * Finish is guarded by finished_, and an empty error string means success. Cancel, also run by the
 * destructor, marks the transfer finished and aborts it without calling back.
 */
#include "app/download.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>
#include <QNetworkAccessManager>
#include <QNetworkProxyFactory>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QTimer>
#include <cstring>
#include <stdexcept>

#include "platform/graphics/imageio.h"

DownloadKind SniffDownloadedPicture(std::span<const std::uint8_t> data) {
  auto at = [&](std::size_t offset, const char* text) {
    const std::size_t n = std::strlen(text);
    // The length check comes first, so short data never reads past its end.
    return data.size() >= offset + n && std::memcmp(data.data() + offset, text, n) == 0;
  };
  if (at(0, "BM")) return DownloadKind::Bmp;
  if (at(0, "GIF")) return DownloadKind::Gif;
  // The PNG check starts at offset 1 because the signature's first byte is not text.
  if (at(1, "PNG")) return DownloadKind::Png;
  if (at(0, "\xFF\xD8")) return DownloadKind::Jpeg;
  return DownloadKind::Unknown;
}

namespace {
// The first frame of a GIF through Qt's reader, its size checked before any pixel is decoded.
TBitmap DecodeGif(std::span<const std::uint8_t> data) {
  // fromRawData does not copy, so the span must outlive the reader, which it does within this
  // function.
  QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char*>(data.data()), qsizetype(data.size()));
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::ReadOnly);
  QImageReader reader(&buffer, "gif");
  // size() reads only the header, so CheckDecodedSize can refuse huge dimensions before pixels are
  // allocated.
  const QSize size = reader.size();
  if (!size.isValid()) throw EImageError("damaged GIF picture (" + reader.errorString().toStdString() + ")");
  CheckDecodedSize(size.width(), size.height(), "GIF");
  QImage image = reader.read();
  if (image.isNull()) throw EImageError("damaged GIF picture (" + reader.errorString().toStdString() + ")");
  // Straight colour under the alpha: transparent pixels keep what the palette stores.
  image = image.convertToFormat(QImage::Format_ARGB32);
  TBitmap out(image.width(), image.height());
  for (int y = 0; y < image.height(); ++y) {
    const auto* s = reinterpret_cast<const QRgb*>(image.constScanLine(y));
    std::uint8_t* d = out.ScanLine(y);
    // Pixels are written as three bytes in blue, green, red order.
    for (int x = 0; x < image.width(); ++x, d += 3) {
      d[0] = std::uint8_t(qBlue(s[x]));
      d[1] = std::uint8_t(qGreen(s[x]));
      d[2] = std::uint8_t(qRed(s[x]));
    }
  }
  return out;
}
}  // namespace

TBitmap DecodeDownloadedPicture(std::span<const std::uint8_t> data) {
  TBitmap picture;
  switch (SniffDownloadedPicture(data)) {
    case DownloadKind::Bmp: picture = DecodeBmp(data, PixelFormat::pf24bit); break;
    // GIF returns directly since DecodeGif already builds three-byte pixels; the other formats are
    // converted below.
    case DownloadKind::Gif: return DecodeGif(data);
    case DownloadKind::Png: picture = DecodePng(data, PixelFormat::pf32bit); break;
    case DownloadKind::Jpeg: picture = DecodeJpeg(data, PixelFormat::pf24bit); break;
    case DownloadKind::Unknown: throw std::runtime_error("Unrecognized file format!");
  }
  picture.SetPixelFormat(PixelFormat::pf24bit);
  return picture;
}

namespace {
QString SizeText(std::int64_t bytes) {
  // Sizes of 1 MiB or more are shown in whole MiB, rounded down; 5,500,000 bytes shows as "5 MB".
  return bytes >= (std::int64_t(1) << 20) ? QString("%1 MB").arg(bytes >> 20) : QString("%1 bytes").arg(bytes);
}
}  // namespace

TDownload::TDownload(const QString& address, Done done, QObject* parent, int timeoutMs, std::int64_t maxBytes,
                     const QByteArray& userAgent)
    : QObject(parent), address_(address), done_(std::move(done)), maxBytes_(maxBytes) {
  // The desktop's proxy settings, as every other program on it uses them.
  static const bool systemProxy = (QNetworkProxyFactory::setUseSystemConfiguration(true), true);
  (void)systemProxy;
  manager_ = new QNetworkAccessManager(this);
  QNetworkRequest request{QUrl(address)};
  // This redirect policy refuses redirects that downgrade from HTTPS to HTTP.
  request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
  if (!userAgent.isEmpty()) request.setHeader(QNetworkRequest::UserAgentHeader, userAgent);
  reply_ = manager_->get(request);
  // One limit for the whole transfer: a server that trickles bytes must not keep it open.
  timer_ = new QTimer(this);
  timer_->setSingleShot(true);
  connect(timer_, &QTimer::timeout, this,
          [this, timeoutMs] { Finish(QString("no answer within %1 seconds").arg(timeoutMs / 1000.0)); });
  // The timer covers the whole transfer; its message shows seconds, so 30000 ms reads "30".
  timer_->start(timeoutMs);
  connect(reply_, &QNetworkReply::readyRead, this, [this] {
    if (finished_) return;
    data_ += reply_->readAll();
    // The byte limit is checked as data arrives, so an oversized body is aborted early.
    if (data_.size() > maxBytes_) Finish("the answer is larger than " + SizeText(maxBytes_));
  });
  connect(reply_, &QNetworkReply::metaDataChanged, this, [this] {
    const qint64 length = reply_->header(QNetworkRequest::ContentLengthHeader).toLongLong();
    // A Content-Length over the limit ends the download before the body comes. A missing header
    // reads as 0 and passes.
    if (!finished_ && length > maxBytes_) Finish("the answer is larger than " + SizeText(maxBytes_));
  });
  connect(reply_, &QNetworkReply::finished, this, [this] {
    if (finished_) return;
    data_ += reply_->readAll();
    // The status is 0 when there was no HTTP answer, and the message then falls back to Qt's error
    // text.
    const int status = reply_->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (reply_->error() != QNetworkReply::NoError) {
      QString reason = reply_->attribute(QNetworkRequest::HttpReasonPhraseAttribute).toString();
      Finish(status ? QString("the server answered %1 %2").arg(status).arg(reason).trimmed() : reply_->errorString());
    } else if (status < 200 || status > 299) {
      Finish(QString("the server answered %1").arg(status));
    } else if (data_.size() > maxBytes_) {
      Finish("the answer is larger than " + SizeText(maxBytes_));
    } else {
      Finish({});
    }
  });
}

TDownload::~TDownload() { Cancel(); }

void TDownload::Cancel() {
  finished_ = true;
  if (timer_) timer_->stop();
  if (reply_) {
    // Disconnecting first keeps later reply signals from reaching the lambdas, so done is never
    // called after Cancel.
    reply_->disconnect(this);
    reply_->abort();
  }
}

void TDownload::Finish(const QString& error) {
  if (finished_) return;
  finished_ = true;
  timer_->stop();
  reply_->disconnect(this);
  // On success the reply has already finished and is left as it is; only failures abort it.
  if (!error.isEmpty()) reply_->abort();
  // The receiver may delete this object; nothing of it is touched after the call.
  Done done = std::move(done_);
  // Data is handed over only on success; a failure passes empty data with the message.
  QByteArray data = error.isEmpty() ? std::move(data_) : QByteArray();
  done(data, error);
}

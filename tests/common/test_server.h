#pragma once
// A small HTTP server on 127.0.0.1 for the tests that fetch from the web: each path answers
// with a status and a body; "/slow", and a page of status -1, send a header and then nothing.
// Nothing ever leaves the machine.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTcpServer>
#include <QTcpSocket>
#include <functional>
#include <map>
#include <utility>

class TestServer : public QObject {
 public:
  std::map<QByteArray, std::pair<int, QByteArray>> Pages;
  int Requests = 0;
  QByteArray LastRequest;
  TestServer() {
    server_.listen(QHostAddress::LocalHost, 0);
    QObject::connect(&server_, &QTcpServer::newConnection, this, [this] {
      while (QTcpSocket* s = server_.nextPendingConnection()) {
        QObject::connect(s, &QTcpSocket::readyRead, s, [this, s] {
          const QByteArray request = s->readAll();
          ++Requests;
          LastRequest = request;
          const QByteArray path = request.split(' ').value(1);
          auto it = Pages.find(path);
          if (path == "/slow" || (it != Pages.end() && it->second.first < 0)) {
            s->write("HTTP/1.1 200 OK\r\nContent-Length: 1000\r\n\r\nBM");
            return;
          }
          const int status = it == Pages.end() ? 404 : it->second.first;
          const QByteArray body = it == Pages.end() ? QByteArray("not here") : it->second.second;
          s->write("HTTP/1.1 " + QByteArray::number(status) + (status == 200 ? " OK" : " Not Found") +
                   "\r\nContent-Length: " + QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body);
          s->disconnectFromHost();
        });
      }
    });
  }
  ~TestServer() override { server_.close(); }
  QString Url(const char* path = "") const {
    return QString("http://127.0.0.1:%1%2").arg(server_.serverPort()).arg(path);
  }

 private:
  QTcpServer server_;
};

// Runs the event loop until `done` holds or `ms` milliseconds have passed.
inline bool WaitFor(const std::function<bool()>& done, int ms = 8000) {
  QElapsedTimer t;
  t.start();
  while (!done() && t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
  return done();
}

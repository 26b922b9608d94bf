#pragma once

#include <QByteArray>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHostAddress>
#include <QList>
#include <QObject>
#include <QString>
#include <QTcpServer>
#include <QTcpSocket>

#include <functional>

// A one-route HTTP server on 127.0.0.1 for tests: records every whole request (headers and
// body) and answers each with the configured status and body, or keeps the connection open
// without answering while `silent` is set.
class LocalHttpServer : public QObject {
public:
    LocalHttpServer() {
        _server.listen(QHostAddress::LocalHost, 0);
        QObject::connect(&_server, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket* socket = _server.nextPendingConnection()) serve(socket);
        });
    }
    QString url(const QString& path = QStringLiteral("/")) const {
        return QStringLiteral("http://127.0.0.1:%1%2").arg(_server.serverPort()).arg(path);
    }
    quint16 port() const { return _server.serverPort(); }

    // The body of a recorded request (what follows its headers).
    static QByteArray body_of(const QByteArray& request) {
        const qsizetype end = request.indexOf("\r\n\r\n");
        return end < 0 ? QByteArray() : request.mid(end + 4);
    }

    // Runs the event loop until the condition holds or five seconds have passed (loopback
    // requests take milliseconds); returns the condition.
    static bool wait_until(const std::function<bool()>& done) {
        QElapsedTimer guard;
        guard.start();
        while (!done() && guard.elapsed() < 5000) QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        return done();
    }

    int status = 200;
    QByteArray body;
    bool silent = false;
    QList<QByteArray> requests;

private:
    void serve(QTcpSocket* socket) {
        auto* buffer = new QByteArray;
        QObject::connect(socket, &QTcpSocket::disconnected, socket, [socket, buffer] {
            delete buffer;
            socket->deleteLater();
        });
        QObject::connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0) return;
            if (buffer->size() - (end + 4) < content_length(buffer->left(end))) return;
            requests.append(*buffer);
            buffer->clear();
            if (silent) return;
            const QByteArray reply = "HTTP/1.1 " + QByteArray::number(status) +
                                     " X\r\nContent-Type: application/json\r\nContent-Length: " +
                                     QByteArray::number(body.size()) + "\r\nConnection: close\r\n\r\n" + body;
            socket->write(reply);
            socket->disconnectFromHost();
        });
    }
    static qsizetype content_length(const QByteArray& headers) {
        for (const QByteArray& line : headers.split('\n')) {
            const QByteArray trimmed = line.trimmed();
            if (trimmed.toLower().startsWith("content-length:")) return trimmed.mid(15).trimmed().toLongLong();
        }
        return 0;
    }

    QTcpServer _server;
};

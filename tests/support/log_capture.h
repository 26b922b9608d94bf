#pragma once

#include <QList>
#include <QString>
#include <QtGlobal>

// Collects the log lines written while it lives (warnings, criticals, debug), in order.
class LogCapture {
public:
    struct Line {
        QtMsgType type;
        QString text;
    };
    LogCapture();
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const QList<Line>& lines() const { return _lines; }
    QStringList texts() const;
    // How many lines contain the fragment.
    int count(const QString& fragment) const;
    bool contains(const QString& fragment) const { return count(fragment) > 0; }
    int warnings() const;
    void clear() { _lines.clear(); }

private:
    static void handler(QtMsgType type, const QMessageLogContext& context, const QString& message);
    QList<Line> _lines;
    QtMessageHandler _previous = nullptr;
    LogCapture* _outer = nullptr;
};

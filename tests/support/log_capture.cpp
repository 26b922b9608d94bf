/*
 * Collects Qt's log messages while a LogCapture lives. Each one saves the current capture and
 * handler and its destructor puts them back, so nested captures must end in reverse order.
 */
#include "support/log_capture.h"

#include <QStringList>

namespace {
LogCapture* g_capture = nullptr;
}

LogCapture::LogCapture() {
    _outer = g_capture;
    g_capture = this;
    _previous = qInstallMessageHandler(&LogCapture::handler);
}

LogCapture::~LogCapture() {
    qInstallMessageHandler(_previous);
    g_capture = _outer;
}

void LogCapture::handler(QtMsgType type, const QMessageLogContext&, const QString& message) {
    // Only the innermost capture records the message, and it is not passed on to the previous
    // handler.
    if (g_capture) g_capture->_lines.append({type, message});
}

QStringList LogCapture::texts() const {
    QStringList out;
    for (const auto& l : _lines) out << l.text;
    return out;
}

int LogCapture::count(const QString& fragment) const {
    int n = 0;
    for (const auto& l : _lines) {
        if (l.text.contains(fragment)) ++n;
    }
    return n;
}

int LogCapture::warnings() const {
    int n = 0;
    for (const auto& l : _lines) {
        if (l.type == QtWarningMsg) ++n;
    }
    return n;
}

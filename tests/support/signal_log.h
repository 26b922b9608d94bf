#pragma once

// Records the emissions of one signal with their arguments (a small stand-in for QSignalSpy,
// so widget tests need no QtTest).

#include <QList>
#include <QObject>

#include <tuple>

template <typename... Args>
class SignalLog {
public:
    template <typename Sender, typename Signal>
    SignalLog(Sender* sender, Signal signal) {
        QObject::connect(sender, signal, &_context, [this](Args... args) { calls.append(std::make_tuple(args...)); });
    }
    int count() const { return int(calls.size()); }
    template <size_t I>
    auto arg(int call) const {
        return std::get<I>(calls.at(call));
    }

    QList<std::tuple<std::decay_t<Args>...>> calls;

private:
    QObject _context;
};

/*
 * A test double for an app screen that turns each call into one line of text, so a test can
 * compare a whole exchange with a string list. The overrides that return bool join their arguments
 * with a bar and pass them to record, which checks the offer, logs the call and gives the answer;
 * go_back does this itself because it returns a BackResult.
 */
#pragma once

#include "ui/app_screen.h"

#include <QStringList>

// An app screen that records the calls it receives. Each operation is offered only when
// named in the offered list; go_back answers back_answer when offered.
class FakeApp : public AppScreen {
    Q_OBJECT
public:
    explicit FakeApp(QStringList offered, QWidget* parent = nullptr) : AppScreen(parent), _offered(std::move(offered)) {}

    // Grows in call order and is not emptied by this class.
    QStringList calls;
    BackResult back_answer = BackResult::Handled;

    BackResult go_back() override {
        if (!offers("go_back")) return BackResult::NotOffered;
        calls << QStringLiteral("go_back");
        return back_answer;
    }
    bool apply_context(const AppContext& context) override {
        return record("apply_context", QString::fromStdString(rec::write_compact(context)));
    }
    bool focus_dialogue(const QString& id) override { return record("focus_dialogue", id); }
    bool open_chat(const QString& d, const QString& c) override { return record("open_chat", d + "|" + c); }
    bool open_chat_at_node(const QString& d, const QString& n, int g) override {
        // With d, n and 3 the logged line is open_chat_at_node(d|n|3).
        return record("open_chat_at_node", d + "|" + n + "|" + QString::number(g));
    }
    bool open_chat_at_node_resume(const QString& d, const QString& n, int g) override {
        return record("open_chat_at_node_resume", d + "|" + n + "|" + QString::number(g));
    }
    bool open_email(const QString& m) override { return record("open_email", m); }
    bool open_post(const QString& p, const QString& a) override { return record("open_post", p + "|" + a); }
    bool open_thread(const QString& b, const QString& t) override { return record("open_thread", b + "|" + t); }

    bool offers(const char* op) const { return _offered.contains(QLatin1String(op)); }

private:
    bool record(const char* op, const QString& args) {
        // A refused call returns false and leaves the log as it was.
        if (!offers(op)) return false;
        calls << QLatin1String(op) + QStringLiteral("(") + args + QStringLiteral(")");
        return true;
    }
    QStringList _offered;
};

#include "ui/app_screen.h"

#include <QMap>

AppScreen::AppScreen(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_StyledBackground, true);
}

bool AppScreen::apply_context(const AppContext&) { return false; }
bool AppScreen::focus_dialogue(const QString&) { return false; }
bool AppScreen::open_chat(const QString&, const QString&) { return false; }
bool AppScreen::open_chat_at_node(const QString&, const QString&, int) { return false; }
bool AppScreen::open_chat_at_node_resume(const QString&, const QString&, int) { return false; }
bool AppScreen::open_email(const QString&) { return false; }
bool AppScreen::open_post(const QString&, const QString&) { return false; }
bool AppScreen::open_thread(const QString&, const QString&) { return false; }

namespace {
// Filled while the program starts, read afterwards; kept sorted so ids() is stable.
QMap<QString, AppScreenRegistry::Factory>& factories() {
    static QMap<QString, AppScreenRegistry::Factory> table;
    return table;
}
}  // namespace

void AppScreenRegistry::add(const QString& app_id, Factory factory) {
    if (app_id.trimmed().isEmpty() || !factory) return;
    factories().insert(app_id.trimmed(), std::move(factory));
}

bool AppScreenRegistry::has(const QString& app_id) { return factories().contains(app_id); }

QStringList AppScreenRegistry::ids() { return factories().keys(); }

AppScreen* AppScreenRegistry::create(const QString& app_id, QWidget* parent) {
    auto it = factories().constFind(app_id);
    if (it == factories().constEnd()) return nullptr;
    return (*it)(parent);
}

AppScreenRegistration::AppScreenRegistration(const char* app_id, AppScreenRegistry::Factory factory) {
    AppScreenRegistry::add(QString::fromUtf8(app_id), std::move(factory));
}

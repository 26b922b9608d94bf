#include "platform/user_preferences.h"

#include "platform/runtime_device_mode.h"

// Placeholder storage until the preferences file is implemented.
struct UserPreferences::Store {};

const QStringList UserPreferences::BACK_BUTTON_POSITIONS = {
    QStringLiteral("bottom_left"), QStringLiteral("bottom_right"), QStringLiteral("middle_left"),
    QStringLiteral("middle_right"), QStringLiteral("top_left"),    QStringLiteral("top_right")};

UserPreferences::UserPreferences(const QString& user_root, RuntimeDeviceMode* device_mode)
    : _user_root(user_root), _device_mode(device_mode) {}
UserPreferences::~UserPreferences() = default;

QString UserPreferences::file_path() const { return _user_root + QStringLiteral("/") + QLatin1String(FILE_NAME); }
UserPreferences::Store& UserPreferences::store() {
    if (!_store) _store = std::make_unique<Store>();
    return *_store;
}
void UserPreferences::save() {}
QString UserPreferences::get_handedness() { return QLatin1String(HANDEDNESS_RIGHT); }
void UserPreferences::set_handedness(const QString&) {}
QString UserPreferences::get_language() { return {}; }
void UserPreferences::set_language(const QString&) {}
bool UserPreferences::get_phone_mode() { return true; }
void UserPreferences::set_phone_mode(bool) {}
QString UserPreferences::get_back_button_position() { return QLatin1String(BACK_BUTTON_DEFAULT); }
void UserPreferences::set_back_button_position(const QString&) {}
bool UserPreferences::get_large_text() { return false; }
void UserPreferences::set_large_text(bool) {}
bool UserPreferences::get_home_compact() { return _device_mode && _device_mode->is_android_mode(); }
void UserPreferences::set_home_compact(bool) {}
bool UserPreferences::get_initial_setup_done() { return false; }
void UserPreferences::set_initial_setup_done(bool) {}

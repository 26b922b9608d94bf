#pragma once

#include <QString>
#include <QStringList>

#include <memory>

class QSettings;
class RuntimeDeviceMode;

// The device preferences in the per-user file user_preferences.cfg: interface language,
// first-run setup, phone mode, floating back-button position with the player's handedness,
// large text and the compact home layout. Shared by all protagonists; never in save slots.
// The file is read once, on first use, and written after every change.
class UserPreferences {
public:
    static constexpr const char* FILE_NAME = "user_preferences.cfg";
    static const QStringList BACK_BUTTON_POSITIONS;
    static constexpr const char* BACK_BUTTON_DEFAULT = "bottom_right";
    static constexpr const char* HANDEDNESS_RIGHT = "right";
    static constexpr const char* HANDEDNESS_LEFT = "left";

    UserPreferences(const QString& user_root, RuntimeDeviceMode* device_mode);
    ~UserPreferences();

    QString file_path() const;

    QString get_handedness();
    void set_handedness(const QString& side);
    QString get_language();
    void set_language(const QString& code);
    bool get_phone_mode();
    void set_phone_mode(bool enabled);
    QString get_back_button_position();
    void set_back_button_position(const QString& position);
    bool get_large_text();
    void set_large_text(bool enabled);
    bool get_home_compact();
    void set_home_compact(bool enabled);
    bool get_initial_setup_done();
    void set_initial_setup_done(bool completed);

private:
    struct Store;
    Store& store();
    void save();

    QString _user_root;
    RuntimeDeviceMode* _device_mode;
    std::unique_ptr<Store> _store;
};

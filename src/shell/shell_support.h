#pragma once

#include "platform/json_record.h"

#include <QString>
#include <QStringList>

class QWidget;

// The one place where the phone shell and its screens reach story-engine and interface-kit
// services. Each call asks for its service at the moment of use and falls back quietly when
// the service (or the part of it the shell needs) is not there.
class ShellSupport {
public:
    // The interface text for key; the fallback when there is no translation, else the key.
    static QString tr_text(const QString& key, const QString& fallback = {});

    // Languages offered by the language list, and their display data.
    static QStringList supported_languages();
    static QString language_name(const QString& code);
    static QString language_flag(const QString& code);
    static bool language_is_new(const QString& code);
    static bool language_is_ui_only(const QString& code);
    // Stores the language as the device preference and switches the interface to it.
    static void set_language(const QString& code);

    // Whether an animation of the category ("fade", "slide", "spring", "typewriter") runs.
    static bool should_animate(const QString& category = {});

    // The game clock of the current protagonist ("08:00" at the start).
    static QString game_time();
    static QString current_protagonist_id();
    // The contact character of a loaded dialogue record.
    static QString dialogue_contact_id(const QString& dialogue_id, const json::object& dialogue);
    static json::object load_dialogue(const QString& dialogue_id, const QString& protagonist_id);

    // Removes every notification of the app (its badge and lock-screen card go with them).
    static void clear_notifications_for_app(const QString& app_id);
    // Frees the open media or audio inspector, if one is open.
    static void dismiss_media_inspector();
    // Writes the autosave slot (and the current protagonist's notifications).
    static void autosave();
    // Keeps an app screen's top-anchored content below the status bar.
    static void apply_safe_area(QWidget* app_screen);
};

#pragma once

#include <QString>
#include <QStringList>

class Tween;

// Whether an interface animation may run. Every animation names a motion category and asks
// first; when the answer is no, it puts its controls straight into their end state. The
// switches are the current protagonist's story variables (they travel in save slots).
class MotionPrefs {
public:
    static constexpr const char* MASTER_KEY = "settings:fx_master";
    static constexpr const char* LEGACY_KEY = "settings:reduce_motion";
    static constexpr const char* CATEGORY_PREFIX = "settings:fx_";
    static constexpr const char* ALL = "all";
    // The categories in the order the effects settings list them.
    static QStringList categories();

    // False when reduce_motion is on; otherwise the master switch (default on).
    static bool master_enabled();
    // The switch of one category (default on; the category is free text).
    static bool category_enabled(const QString& category);
    // False when the master switch is off; true for "" and "all"; else the category switch.
    static bool should_animate(const QString& category = QString::fromLatin1(ALL));

    // The writers of the effects settings: the master switch writes fx_master and then
    // reduce_motion with the opposite value.
    static void set_master_enabled(bool enabled);
    static void set_category_enabled(const QString& category, bool enabled);

    // Starts the tween when its category may animate; otherwise puts it at its end at once
    // (end values set, done run, finished emitted). Returns whether it animates.
    static bool run(Tween* tween, const QString& category);
};

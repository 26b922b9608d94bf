// Device preferences: any file reads without harm, and after a write the same values read back.

#include "platform/runtime_device_mode.h"
#include "platform/user_preferences.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdlib>

namespace {

struct Values {
    QString language, handedness, back;
    bool phone, large, compact, setup;
    // The default comparison goes member by member, so a field added here joins the check as soon
    // as read() fills it.
    bool operator==(const Values&) const = default;
};

Values read(UserPreferences& p) {
    // The values follow the declaration order of Values; two swapped booleans would still compile.
    return {p.get_language(), p.get_handedness(), p.get_back_button_position(), p.get_phone_mode(),
            p.get_large_text(), p.get_home_compact(), p.get_initial_setup_done()};
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static QTemporaryDir dir;
    // Shared by all inputs of the run, as is the folder, whose file is truncated for each one.
    static RuntimeDeviceMode mode;
    const QString path = dir.path() + QChar(u'/') + QLatin1String(UserPreferences::FILE_NAME);
    {
        // The inner scope closes the file, so its bytes are flushed before the preferences open
        // it.
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate)) return 0;
        file.write(reinterpret_cast<const char*>(data), qint64(size));
    }
    Values before;
    {
        UserPreferences prefs(dir.path(), &mode);
        before = read(prefs);
        prefs.set_initial_setup_done(before.setup);  // writes the whole file back
    }
    // A separate object, so nothing held in the first one's members can make the comparison pass.
    UserPreferences again(dir.path(), &mode);
    if (!(read(again) == before)) std::abort();
    return 0;
}

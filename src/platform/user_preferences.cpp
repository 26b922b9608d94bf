/*
 * Keeps the user's preferences in one small text file and answers typed getters from a copy in
 * memory. The first access makes store() read and parse the file, and later ones use the Store it
 * leaves in _store. A setter changes the Store and then calls save(), which writes the complete
 * file through AtomicFile. parse_value and format_value are the two ends of the text format, with
 * quote and unquote keeping special characters within one line.
 */
#include "platform/user_preferences.h"

#include "platform/atomic_file.h"
#include "platform/runtime_device_mode.h"

#include <QFile>
#include <QHash>
#include <QRegularExpression>
#include <QVariant>
#include <QtDebug>

namespace {

const QString CONTROLS = QStringLiteral("controls");
const QString APP = QStringLiteral("app");
const QString ACCESSIBILITY = QStringLiteral("accessibility");
const QString HOME = QStringLiteral("home");

// Reads a double-quoted text starting at text[0] == '"'; escapes \" \\ \n \t \r.
QString unquote(const QString& text) {
    QString out;
    for (qsizetype i = 1; i < text.size(); ++i) {
        const QChar c = text.at(i);
        // The first unescaped quote ends the text and the rest of the line is ignored; without
        // one, the text runs to the end.
        if (c == u'"') break;
        // A backslash in the last place has no partner and is kept as an ordinary character.
        if (c == u'\\' && i + 1 < text.size()) {
            const QChar e = text.at(++i);
            if (e == u'n') {
                out += u'\n';
            } else if (e == u't') {
                out += u'\t';
            } else if (e == u'r') {
                out += u'\r';
            } else {
                // Covers \" and \\, and also unknown escapes: \x gives x.
                out += e;
            }
            continue;
        }
        out += c;
    }
    return out;
}

// The inverse of unquote. Line breaks have to be escaped because parse() splits the file at each
// '\n' before it looks at quotes.
QString quote(const QString& text) {
    QString out = QStringLiteral("\"");
    for (const QChar c : text) {
        if (c == u'"' || c == u'\\') {
            out += u'\\';
            out += c;
        } else if (c == u'\n') {
            out += QStringLiteral("\\n");
        } else if (c == u'\r') {
            out += QStringLiteral("\\r");
        } else if (c == u'\t') {
            out += QStringLiteral("\\t");
        } else {
            out += c;
        }
    }
    out += u'"';
    return out;
}

QVariant parse_value(const QString& raw) {
    const QString v = raw.trimmed();
    // Quoted text is tested first, so "true" in quotes stays a text while a bare true becomes a
    // bool.
    if (v.startsWith(u'"')) return unquote(v);
    if (v == QLatin1String("true")) return true;
    if (v == QLatin1String("false")) return false;
    bool ok = false;
    // Whole numbers are tried before doubles, which would accept them too: 3 becomes an integer,
    // 0.5 a double.
    const qlonglong n = v.toLongLong(&ok);
    if (ok) return n;
    const double d = v.toDouble(&ok);
    if (ok) return d;
    // Bare text is accepted as it stands and is written with quotes at the next save.
    return v;
}

QString format_value(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool() ? QStringLiteral("true") : QStringLiteral("false");
    case QMetaType::Int:
    case QMetaType::LongLong:
    // A double of 2.0 prints as 2 and reads back as an integer, which is why to_bool handles both
    // kinds.
    case QMetaType::Double: return value.toString();
    default: return quote(value.toString());
    }
}

bool to_bool(const QVariant& value) {
    switch (value.typeId()) {
    case QMetaType::Bool: return value.toBool();
    case QMetaType::Int:
    case QMetaType::LongLong: return value.toLongLong() != 0;
    case QMetaType::Double: return value.toDouble() != 0.0;
    // Text can come from an edited file, such as yes or a quoted "1". Any other text is false, not
    // the caller's default: phone_mode=on reads as false although that setting defaults to true.
    default: {
        const QString t = value.toString().trimmed().toLower();
        return t == QLatin1String("true") || t == QLatin1String("1") || t == QLatin1String("yes");
    }
    }
}

}  // namespace

// The preferences in memory: sections and keys in file order (new ones appended), with a
// hashed index over section names and over each section's keys, so that reading a file of n
// lines and every lookup cost O(n) and O(1) (the file format is this program's own INI
// dialect, with quoted texts, which QSettings would not keep).
struct UserPreferences::Store {
    // Entries are appended or overwritten in place, never removed or moved, so the positions held
    // in index stay right. Code that deletes or reorders entries would have to rebuild it.
    struct Section {
        QString name;
        QList<QPair<QString, QVariant>> values;
        QHash<QString, qsizetype> index;  // key -> position in values
    };
    QList<Section> sections;
    QHash<QString, qsizetype> section_index;  // name -> position in sections

    // Null means the key is absent, which lets a caller tell "not set" from a stored false. The
    // pointer leads into the lists, so it must not be kept across a set(), which may move their
    // contents.
    const QVariant* find(const QString& section, const QString& key) const {
        const auto s = section_index.constFind(section);
        if (s == section_index.constEnd()) return nullptr;
        const Section& target = sections.at(*s);
        const auto k = target.index.constFind(key);
        return k == target.index.constEnd() ? nullptr : &target.values.at(*k).second;
    }

    QVariant get(const QString& section, const QString& key, const QVariant& fallback) const {
        const QVariant* v = find(section, key);
        return v ? *v : fallback;
    }

    void set(const QString& section, const QString& key, const QVariant& value) {
        auto s = section_index.constFind(section);
        if (s == section_index.constEnd()) {
            // The size before the append is the position the new section gets: 0 for the first.
            s = section_index.insert(section, sections.size());
            sections.append(Section{section, {}, {}});
        }
        Section& target = sections[*s];
        const auto k = target.index.constFind(key);
        if (k != target.index.constEnd()) {
            // Overwriting in place keeps the file order, and makes the last of several equal keys
            // in a file win.
            target.values[*k].second = value;
            return;
        }
        target.index.insert(key, target.values.size());
        target.values.append({key, value});
    }

    // Lines that do not read as a section or a key are skipped.
    void parse(const QString& text) {
        // Keys ahead of the first header go into a section with an empty name. A header that
        // appears twice adds to its first section.
        QString section;
        for (const QString& raw : text.split(u'\n')) {
            const QString line = raw.trimmed();
            if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#')) continue;
            if (line.startsWith(u'[')) {
                // A header without its closing bracket is ignored, so the keys after it still go
                // to the section before.
                if (line.endsWith(u']')) section = line.mid(1, line.size() - 2).trimmed();
                continue;
            }
            const qsizetype eq = line.indexOf(u'=');
            // Refuses both a line without '=' (-1) and one with nothing before it (0). The first
            // '=' splits the line, so a=b=c gives key a and value b=c.
            if (eq <= 0) continue;
            const QString key = line.left(eq).trimmed();
            if (key.isEmpty()) continue;
            set(section, key, parse_value(line.mid(eq + 1)));
        }
    }

    // Builds the text from memory alone, so comments and unreadable lines of the old file are gone
    // after a save.
    QString write() const {
        QString out;
        for (const auto& s : sections) {
            if (!out.isEmpty()) out += u'\n';
            out += u'[' + s.name + QStringLiteral("]\n");
            for (const auto& kv : s.values) out += kv.first + u'=' + format_value(kv.second) + u'\n';
        }
        return out;
    }
};

// Each name ends in "left" or "right", which set_back_button_position relies on to derive the
// handedness.
const QStringList UserPreferences::BACK_BUTTON_POSITIONS = {
    QStringLiteral("bottom_left"), QStringLiteral("bottom_right"), QStringLiteral("middle_left"),
    QStringLiteral("middle_right"), QStringLiteral("top_left"),    QStringLiteral("top_right")};

UserPreferences::UserPreferences(const QString& user_root, RuntimeDeviceMode* device_mode)
    : _user_root(user_root), _device_mode(device_mode) {}

UserPreferences::~UserPreferences() = default;

QString UserPreferences::file_path() const { return _user_root + QStringLiteral("/") + QLatin1String(FILE_NAME); }

UserPreferences::Store& UserPreferences::store() {
    if (!_store) {
        // Created before the file is opened, so a missing or unreadable file leaves an empty
        // Store, the getters use their defaults, and no second read is tried.
        _store = std::make_unique<Store>();
        QFile file(file_path());
        if (file.exists() && file.open(QIODevice::ReadOnly)) _store->parse(QString::fromUtf8(file.readAll()));
    }
    return *_store;
}

void UserPreferences::save() {
    QString error;
    if (!AtomicFile::write(file_path(), store().write().toUtf8(), &error)) {
        // The value stays in effect in memory for the rest of the run.
        qWarning("UserPreferences: cannot write %s: %s", qUtf8Printable(file_path()), qUtf8Printable(error));
    }
}

QString UserPreferences::get_handedness() {
    const QString side = store().get(CONTROLS, QStringLiteral("handedness"), QLatin1String(HANDEDNESS_RIGHT)).toString().trimmed();
    // Any stored text other than the left value counts as right.
    return side == QLatin1String(HANDEDNESS_LEFT) ? side : QLatin1String(HANDEDNESS_RIGHT);
}

void UserPreferences::set_handedness(const QString& side) {
    const bool left = side.trimmed() == QLatin1String(HANDEDNESS_LEFT);
    store().set(CONTROLS, QStringLiteral("handedness"), QLatin1String(left ? HANDEDNESS_LEFT : HANDEDNESS_RIGHT));
    save();
}

QString UserPreferences::get_language() {
    return store().get(APP, QStringLiteral("language"), QString()).toString().trimmed();
}

void UserPreferences::set_language(const QString& code) {
    // Takes codes such as "en" or "fil". "EN" or "pt-br" is ignored without a message, and the
    // stored language stays as it was.
    static const QRegularExpression pattern(QStringLiteral("^[a-z]{2,3}$"));
    const QString c = code.trimmed();
    if (!pattern.match(c).hasMatch()) return;
    store().set(APP, QStringLiteral("language"), c);
    save();
}

bool UserPreferences::get_phone_mode() { return to_bool(store().get(CONTROLS, QStringLiteral("phone_mode"), true)); }

void UserPreferences::set_phone_mode(bool enabled) {
    store().set(CONTROLS, QStringLiteral("phone_mode"), enabled);
    save();
}

QString UserPreferences::get_back_button_position() {
    const QString stored = store().get(CONTROLS, QStringLiteral("back_button_position"), QString()).toString().trimmed();
    if (BACK_BUTTON_POSITIONS.contains(stored)) return stored;
    // With no valid stored position, the button follows the handedness.
    return get_handedness() == QLatin1String(HANDEDNESS_LEFT) ? QStringLiteral("bottom_left")
                                                             : QLatin1String(BACK_BUTTON_DEFAULT);
}

void UserPreferences::set_back_button_position(const QString& position) {
    if (!BACK_BUTTON_POSITIONS.contains(position)) return;
    Store& s = store();
    s.set(CONTROLS, QStringLiteral("back_button_position"), position);
    // The chosen side also becomes the handedness: "top_left" stores left. Both values change
    // before the single save. The reverse does not hold, as set_handedness leaves a stored
    // position alone.
    const bool left = position.endsWith(QLatin1String("left"));
    s.set(CONTROLS, QStringLiteral("handedness"), QLatin1String(left ? HANDEDNESS_LEFT : HANDEDNESS_RIGHT));
    save();
}

bool UserPreferences::get_large_text() { return to_bool(store().get(ACCESSIBILITY, QStringLiteral("large_text"), false)); }

void UserPreferences::set_large_text(bool enabled) {
    store().set(ACCESSIBILITY, QStringLiteral("large_text"), enabled);
    save();
}

bool UserPreferences::get_home_compact() {
    // Uses find() because the default is not fixed: until the user chooses, the answer follows the
    // device mode at the time of the call, including an override.
    const QVariant* v = store().find(HOME, QStringLiteral("compact"));
    if (v) return to_bool(*v);
    return _device_mode && _device_mode->is_android_mode();
}

void UserPreferences::set_home_compact(bool enabled) {
    store().set(HOME, QStringLiteral("compact"), enabled);
    save();
}

bool UserPreferences::get_initial_setup_done() {
    return to_bool(store().get(APP, QStringLiteral("initial_setup_done"), false));
}

void UserPreferences::set_initial_setup_done(bool completed) {
    store().set(APP, QStringLiteral("initial_setup_done"), completed);
    save();
}

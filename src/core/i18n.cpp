/*
 * Keeps one language's table of texts in memory and answers key lookups from it. At start the
 * language list is read first, because a stored language code is accepted only when that list
 * holds it; then the language is chosen and its table loaded. A later change of language goes
 * through the same table loading and then emits a signal. Language codes end up in file paths, so
 * a code is checked as a plain name before its table is read.
 */
#include "core/i18n.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/story_context.h"
#include "platform/file_text_util.h"
#include "platform/safe_path.h"
#include "platform/user_preferences.h"

#include <QtDebug>

namespace {

const QStringList BUILT_IN_LANGUAGES = {QStringLiteral("es"), QStringLiteral("en")};

// Language codes become part of a file name: only plain names pass.
bool code_allowed(const QString& code) {
    if (SafePath::is_plain_name(code)) return true;
    qWarning("I18n: refused language code: %s", qUtf8Printable(code));
    return false;
}

}  // namespace

I18n::I18n(QObject* parent) : QObject(parent) {}

QString I18n::packaged_root() const {
    if (ContentLoader* loader = StoryContext::content_loader()) return loader->packaged_root();
    return PlatformContext::packaged_root();
}

void I18n::start() {
    read_language_list();
    // Stays empty until a source gives a usable code; if none does, _current_language keeps the
    // value it already has.
    QString chosen;
    if (GameState* gs = StoryContext::game_state()) {
        const json::value v = gs->get_variable(QStringLiteral("settings:language"));
        const QString code = v.is_string() ? rec::text_of(v) : QString();
        if (!code.isEmpty() && code_allowed(code) && _supported.contains(code)) chosen = code;
    }
    // The device preference is asked only when the story variable was missing, refused or not in
    // the supported list.
    if (chosen.isEmpty()) {
        if (UserPreferences* prefs = PlatformContext::user_preferences()) {
            const QString code = prefs->get_language();
            if (!code.isEmpty() && code_allowed(code) && _supported.contains(code)) chosen = code;
        }
    }
    if (!chosen.isEmpty()) _current_language = chosen;
    load_table();
}

void I18n::read_language_list() {
    const QString path = SafePath::join_inside(packaged_root(), QStringLiteral("data/free/config/languages.json"));
    const QByteArray bytes = FileTextUtil::read_bytes(path, false);
    // Set before any check, so that each early return below leaves a usable list.
    _supported = BUILT_IN_LANGUAGES;
    if (bytes.trimmed().isEmpty()) return;
    std::string error;
    const json::value v = rec::parse(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!error.empty()) {
        qWarning("I18n: cannot parse languages.json, using built-in list");
        return;
    }
    if (!v.is_object()) return;
    const json::array& entries = rec::array(v.get_object(), "languages");
    if (entries.empty()) return;

    // The built-in list is dropped only now, when the file is known to hold at least one entry.
    _supported.clear();
    _languages.clear();
    for (const auto& e : entries) {
        if (!e.is_object()) continue;
        const json::object& entry = e.get_object();
        const json::value* code_value = rec::find(entry, "code");
        const QString code = code_value ? rec::text_of(*code_value) : QString();
        if (code.isEmpty() || !code_allowed(code)) continue;
        // A code that appears twice is listed once, but the insert below replaces its details, so
        // the last entry's name and flags win.
        if (!_supported.contains(code)) _supported << code;
        Language lang;
        lang.name = rec::text(entry, "name", code);
        lang.flag = rec::text(entry, "flag");
        lang.is_new = rec::flag(entry, "new");
        lang.ui_only = rec::flag(entry, "ui_only");
        _languages.insert(code, lang);
        // With several entries marked as source the last one wins; with none the previous source
        // language stays.
        if (rec::flag(entry, "source")) _source_language = code;
    }
}

// An empty object stands for a refused code as well as for a missing or empty file, so load_table
// needs a single test for failure.
json::object I18n::read_table(const QString& code) const {
    if (!code_allowed(code)) return {};
    const QString path = SafePath::join_inside(packaged_root(), QStringLiteral("data/translations/") + code + QStringLiteral(".json"));
    const QByteArray bytes = FileTextUtil::read_bytes(path, false);
    if (bytes.isEmpty()) return {};
    return rec::parse_object(std::string_view(bytes.constData(), size_t(bytes.size())));
}

// Falls back to the Spanish table when the current one is empty, but leaves _current_language
// alone: with "en" missing, the texts are Spanish while get_current_language() still returns "en".
// When Spanish itself is empty there is no second try, and lookups return their fallback or key.
void I18n::load_table() {
    json::object table = read_table(_current_language);
    const QString fallback = QString::fromLatin1(FALLBACK_LANG);
    if (table.empty() && _current_language != fallback) {
        qWarning("I18n: %s missing/corrupt — falling back to %s",
                 qUtf8Printable(QStringLiteral("data/translations/") + _current_language + QStringLiteral(".json")),
                 qUtf8Printable(fallback));
        table = read_table(fallback);
    }
    _table = std::move(table);
}

QString I18n::translate(const QString& key, const QString& fallback) {
    if (I18n* i18n = StoryContext::i18n()) return i18n->t(key, fallback);
    return fallback.isEmpty() ? key : fallback;
}

QString I18n::t(const QString& key, const QString& fallback) const {
    if (const json::value* v = rec::find(_table, rec::str(key))) {
        return v->is_string() ? rec::qs(v->get_string()) : rec::text_of(*v);
    }
    return fallback.isEmpty() ? key : fallback;
}

QString I18n::tf(const QString& key, const Args& args, const QString& fallback) const {
    QString out = t(key, fallback);
    // Each argument works on the result of the one before, so a value may itself be expanded:
    // "{name}" with name = "{n}" and then n = 3 becomes "{n}" and then "3". In the opposite order
    // "{n}" would remain.
    for (const auto& arg : args) {
        out.replace(u'{' + arg.first + u'}', arg.second.toString());
    }
    return out;
}

void I18n::set_language(const QString& code) {
    UserPreferences* prefs = PlatformContext::user_preferences();
    // The preference is stored even without a change, because the current language may have come
    // from the story variable and differ from the device's.
    if (code == _current_language) {
        if (prefs) prefs->set_language(code);
        return;
    }
    // Checked before anything is stored, so an unsupported code reaches neither the preference nor
    // the story variable.
    if (!_supported.contains(code)) return;
    if (prefs) prefs->set_language(code);
    _current_language = code;
    if (GameState* gs = StoryContext::game_state()) gs->set_variable(QStringLiteral("settings:language"), json::value(rec::str(code)));
    // The table must be in place before the signal, since a listener that calls t() in response
    // would otherwise get texts of the old language.
    load_table();
    emit language_changed(code);
}

void I18n::set_language_for_tests(const QString& code) {
    // Only the form of the code is checked, not the supported list; a code without a table gets
    // the Spanish texts.
    if (code == _current_language || !code_allowed(code)) return;
    _current_language = code;
    load_table();
    emit language_changed(code);
}

QString I18n::get_language_name(const QString& code) const {
    const auto it = _languages.constFind(code);
    // An unknown code is its own display name. This is also the result for built-in languages when
    // the list file gave no entries.
    return it == _languages.constEnd() ? code : it->name;
}

QString I18n::get_language_flag(const QString& code) const {
    const auto it = _languages.constFind(code);
    return it == _languages.constEnd() ? QString() : it->flag;
}

bool I18n::is_language_new(const QString& code) const {
    const auto it = _languages.constFind(code);
    return it != _languages.constEnd() && it->is_new;
}

bool I18n::is_language_ui_only(const QString& code) const {
    const auto it = _languages.constFind(code);
    return it != _languages.constEnd() && it->ui_only;
}

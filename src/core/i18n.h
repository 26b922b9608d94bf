#pragma once

#include "platform/json_record.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>

// The supported languages, the current language and its translation table. Every visible
// text is looked up with a key and a fallback written at the call site in the source
// language, Spanish.
//
// Files, under the packaged content folder: data/free/config/languages.json (the language
// list, read once at start) and data/translations/<code>.json (a flat map of key to text).
class I18n : public QObject {
    Q_OBJECT
public:
    static constexpr const char* SOURCE_LANGUAGE = "es";
    static constexpr const char* FALLBACK_LANG = "es";
    // Placeholder arguments of tf, replaced in this order.
    using Args = QList<QPair<QString, QVariant>>;

    explicit I18n(QObject* parent = nullptr);

    // Reads the language list, picks the current language (the current protagonist's
    // settings:language, else the device preference, else "es") and loads its table.
    void start();

    // The table's text for the key (also when empty); else the fallback when not empty;
    // else the key itself.
    QString t(const QString& key, const QString& fallback = {}) const;
    // t() of the current engine's table; the fallback, else the key, when there is no engine.
    static QString translate(const QString& key, const QString& fallback = {});
    // t(), then every "{name}" of each argument replaced by its value, in argument order.
    QString tf(const QString& key, const Args& args, const QString& fallback = {}) const;

    // Makes a supported code current: stores the device preference and the protagonist's
    // settings:language, loads the table, emits language_changed. The current code only
    // stores the preference; an unsupported code does nothing.
    void set_language(const QString& code);

    QString get_current_language() const { return _current_language; }
    QString get_source_language() const { return _source_language; }
    QStringList get_supported_languages() const { return _supported; }
    QString get_language_name(const QString& code) const;
    QString get_language_flag(const QString& code) const;
    bool is_language_new(const QString& code) const;
    bool is_language_ui_only(const QString& code) const;

    // Short names used by the content loader.
    QString current_language() const { return _current_language; }
    QString source_language() const { return _source_language; }
    QStringList supported_codes() const { return _supported; }

    // Makes a code current and loads its table without touching the device preference or
    // the story variables (tests).
    void set_language_for_tests(const QString& code);

signals:
    // After the language actually changed; carries the new code.
    void language_changed(const QString& code);

private:
    struct Language {
        QString name;
        QString flag;
        bool is_new = false;
        bool ui_only = false;
    };

    QString packaged_root() const;
    void read_language_list();
    void load_table();
    json::object read_table(const QString& code) const;

    QString _current_language = QString::fromLatin1(FALLBACK_LANG);
    QString _source_language = QString::fromLatin1(SOURCE_LANGUAGE);
    // The built-in list until start() reads the file, so that content lookups made before
    // start see the usual languages.
    QStringList _supported = {QStringLiteral("es"), QStringLiteral("en")};
    QHash<QString, Language> _languages;
    json::object _table;
};

#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

// The language list and the translation table of the current language.
class I18n : public QObject {
    Q_OBJECT
public:
    static constexpr const char* SOURCE_LANGUAGE = "es";

    explicit I18n(QObject* parent = nullptr);
    void start();

    QString current_language() const { return _current_language; }
    QString source_language() const { return QString::fromLatin1(SOURCE_LANGUAGE); }
    QStringList supported_codes() const { return _supported; }
    void set_language_for_tests(const QString& code) { _current_language = code; }

    // ---- stand-in until the translation tables land ----
    // The table's text for the key; else the fallback when not empty; else the key itself.
    QString t(const QString& key, const QString& fallback = {}) const { return fallback.isEmpty() ? key : fallback; }
    // Switches to a supported language other than the current one and announces it.
    void set_language(const QString& code) {
        if (code == _current_language || !_supported.contains(code)) return;
        _current_language = code;
        emit language_changed(code);
    }
    // ---- end of stand-in ----

signals:
    void language_changed(const QString& code);

private:
    QString _current_language = QStringLiteral("es");
    QStringList _supported = {QStringLiteral("es"), QStringLiteral("en")};
};

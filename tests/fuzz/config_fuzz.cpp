// Configuration files: any languages.json or protagonist configuration is read without harm,
// and a refused language leaves a usable current language.

#include "core/content_loader.h"
#include "core/i18n.h"
#include "fuzz_support.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    fuzz::Env& e = fuzz::env();
    // The first byte picks the file, the rest is its text.
    if (size == 0) return 0;
    const bool languages = data[0] & 1;
    const QString relative = languages ? QStringLiteral("data/free/config/languages.json")
                                       : QStringLiteral("data/free/config/protagonists.json");
    const QByteArray kept = [&] {
        QFile f(e.packaged_file(relative));
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }();
    fuzz::Env::write(e.packaged_file(relative), data + 1, size - 1);
    Engine::content_loader()->clear_cache();
    if (languages) {
        I18n* i18n = Engine::i18n();
        i18n->start();
        if (i18n->get_current_language().isEmpty()) std::abort();
        for (const QString& code : i18n->get_supported_languages()) {
            (void)i18n->get_language_name(code);
            i18n->set_language_for_tests(code);
        }
    } else {
        GameState* gs = Engine::game_state();
        (void)gs->build_fresh_record(QStringLiteral("p"));
        (void)gs->build_fresh_record(QStringLiteral("q"));
    }
    fuzz::Env::write(e.packaged_file(relative), kept);
    Engine::content_loader()->clear_cache();
    return 0;
}

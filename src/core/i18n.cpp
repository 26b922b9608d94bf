#include "core/i18n.h"

#include "content/file_text_util.h"
#include "content/json_record.h"
#include "core/content_loader.h"
#include "core/engine.h"

I18n::I18n(QObject* parent) : QObject(parent) {}

// Stand-in until the translation tables land: reads only the supported codes of
// config/languages.json in the base layer.
void I18n::start() {
    ContentLoader* loader = Engine::content_loader();
    if (!loader) return;
    const QString path = loader->packaged_root() + QStringLiteral("/data/free/config/languages.json");
    const QByteArray bytes = FileTextUtil::read_bytes(path, false);
    const json::object file = rec::parse_object(std::string_view(bytes.constData(), size_t(bytes.size())));
    const json::array& list = rec::array(file, "languages");
    if (list.empty()) return;
    _supported.clear();
    for (const auto& entry : list) {
        if (!entry.is_object()) continue;
        const QString code = rec::text(entry.get_object(), "code");
        if (code.isEmpty() || _supported.contains(code)) continue;
        _supported << code;
    }
}

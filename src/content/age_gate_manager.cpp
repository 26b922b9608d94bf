/*
 * Stores a single yes in a JSON file and reads it back from disk at every query, with nothing
 * cached between calls. Whatever cannot be read as a clear yes counts as not confirmed.
 */
#include "content/age_gate_manager.h"

#include "core/story_context.h"
#include "platform/atomic_file.h"
#include "platform/file_text_util.h"
#include "platform/json_record.h"

#include <QDateTime>
#include <QtDebug>

QString AgeGateManager::file_path() {
    const QString root = PlatformContext::user_root();
    if (root.isEmpty()) return {};
    return root + QChar(u'/') + QLatin1String(AGE_FILE);
}

bool AgeGateManager::is_verified() {
    const QString path = file_path();
    if (path.isEmpty()) return false;
    const QByteArray bytes = FileTextUtil::read_bytes(path);
    if (bytes.trimmed().isEmpty()) return false;
    const json::value parsed = rec::parse(std::string_view(bytes.constData(), size_t(bytes.size())));
    if (!parsed.is_object()) return false;
    const json::value* verified = rec::find(parsed.get_object(), "verified");
    // The type is tested before the value is taken, so a "verified" of 1 or "true" counts as
    // unconfirmed.
    return verified && verified->is_bool() && verified->get_bool();
}

bool AgeGateManager::set_verified() {
    const QString path = file_path();
    if (path.isEmpty()) {
        qWarning("AgeGateManager: no per-user folder, age confirmation not stored");
        return false;
    }
    // Keys in sorted order, one compact line.
    json::object marker;
    // Milliseconds become seconds with a fraction: 1700000000500 is stored as 1700000000.5.
    // is_verified does not look at this value, so a confirmation does not expire.
    marker["timestamp"] = double(QDateTime::currentMSecsSinceEpoch()) / 1000.0;
    marker["verified"] = true;
    const std::string text = rec::write_compact(marker);
    QString error;
    if (!AtomicFile::write(path, QByteArray(text.data(), qsizetype(text.size())), &error)) {
        qWarning("AgeGateManager: cannot write %s: %s", qUtf8Printable(path), qUtf8Printable(error));
        return false;
    }
    return true;
}

/*
 * Builds, splits and recognizes ids of the form spy:target:file_id.
 */
#include "core/spy_storage_id.h"

namespace {
const QString SPY_PREFIX = QStringLiteral("spy:");
}

QString SpyStorageId::storage_id(const QString& target, const QString& file_id) {
    return SPY_PREFIX + target + QChar(u':') + file_id;
}

std::optional<SpyStorageParts> SpyStorageId::parse_storage_id(const QString& storage_id) {
    if (!storage_id.startsWith(SPY_PREFIX)) return std::nullopt;
    const QString rest = storage_id.mid(SPY_PREFIX.size());
    // The first colon ends the target: "spy:a:b:c" gives target "a" and file id "b:c".
    const int colon = rest.indexOf(QChar(u':'));
    if (colon < 0) return std::nullopt;
    SpyStorageParts parts{rest.left(colon), rest.mid(colon + 1)};
    if (parts.target.isEmpty() || parts.file_id.isEmpty()) return std::nullopt;
    return parts;
}

// Tests the prefix alone, so "spy:" passes here although parse_storage_id() returns nothing for
// it.
bool SpyStorageId::is_storage_id(const QString& dialogue_id) { return dialogue_id.startsWith(SPY_PREFIX); }

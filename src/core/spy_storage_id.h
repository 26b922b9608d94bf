#pragma once

#include <QString>

#include <optional>

struct SpyStorageParts {
    QString target;
    QString file_id;
};

// The id a spy intercept goes by wherever a dialogue id is expected: "spy:", the watched
// character's id, a colon and the intercept's file id.
class SpyStorageId {
public:
    static QString storage_id(const QString& target, const QString& file_id);
    // Both parts, or nothing when the id is not a spy id or a part is empty.
    static std::optional<SpyStorageParts> parse_storage_id(const QString& storage_id);
    static bool is_storage_id(const QString& dialogue_id);
};

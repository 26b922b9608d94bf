/*
 * Writes the story records to numbered slot files through a background writer and reads them back.
 * A save takes a snapshot on the calling thread and submits it as a job; the outcome comes back to
 * the GUI thread, where it updates the last error and is emitted as a signal. Operations that
 * depend on the file's contents first wait for the queued writes and hand out their results.
 * Loading checks the whole file before it replaces live records, so a refused file leaves them in
 * place.
 */
#include "core/save_slots.h"

#include "core/story_context.h"
#include "core/game_state.h"
#include "core/protagonist_data.h"
#include "core/save_writer.h"
#include "core/story_record.h"
#include "platform/file_text_util.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMetaObject>
#include <QtDebug>

#include <algorithm>

using PD = ProtagonistData;

SaveSlots::SaveSlots(GameState& state) : _gs(state) {
    // The writer reports from its thread; the results are taken on the GUI thread.
    _writer = std::make_unique<SaveWriter>([this] {
        // The state is the context object of this call, so Qt drops a delivery that is still
        // queued when the state is destroyed.
        QMetaObject::invokeMethod(&_gs, [this] { deliver(); }, Qt::QueuedConnection);
    });
}

SaveSlots::~SaveSlots() {
    // Whatever is still queued reaches the disk; nobody is left to hear about it.
    _writer.reset();
}

// Empty when there is no per-user folder; callers then treat the slot as having no file.
QString SaveSlots::path(int slot) {
    const QString root = PlatformContext::user_root();
    if (root.isEmpty()) return {};
    return root + QStringLiteral("/saves/slot_") + QString::number(slot) + QLatin1String(GameState::SAVE_EXTENSION);
}

// True means that the job was handed to the writer, not that the file is written. On false the
// failure has already been reported, so callers must not report it again.
bool SaveSlots::queue(int slot) {
    const QString file = path(slot);
    QString error;
    if (file.isEmpty()) {
        error = QStringLiteral("no per-user folder");
    } else if (const QString folder = QFileInfo(file).absolutePath(); !QFileInfo(folder).isDir() && !QDir().mkpath(folder)) {
        error = QStringLiteral("cannot create folder %1").arg(folder);
    }
    if (!error.isEmpty()) {
        // Nothing can be written: reported now, as the writer would report it.
        SaveWriter::Result failed;
        failed.slot = slot;
        failed.path = file;
        failed.error = error;
        report(failed);
        return false;
    }

    // A wall clock supplied by the collaborators takes precedence over the system's. One reading
    // serves all fields, so date and time agree even when midnight passes in between.
    const QDateTime now = _gs._collaborators.wall_clock ? _gs._collaborators.wall_clock() : QDateTime::currentDateTime();
    const QDate date = now.date();
    const QTime time = now.time();
    json::object stamp;
    stamp["year"] = date.year();
    stamp["month"] = date.month();
    stamp["day"] = date.day();
    // Qt counts Monday as 1 and Sunday as 7, so the remainder changes only Sunday.
    stamp["weekday"] = date.dayOfWeek() % 7;  // 0 is Sunday
    stamp["hour"] = time.hour();
    stamp["minute"] = time.minute();
    stamp["second"] = time.second();
    stamp["dst"] = now.isDaylightTime();

    SaveWriter::Job job;
    job.slot = slot;
    job.path = file;
    job.snapshot.meta["version"] = GameState::SAVE_VERSION;
    job.snapshot.meta["timestamp"] = std::move(stamp);
    job.snapshot.meta["slot"] = slot;
    job.snapshot.meta["protagonist_id"] = rec::str(_gs.current_protagonist_id);
    // Copies of the records share every growing part with the live ones.
    job.snapshot.records = _gs._records;
    _writer->submit(std::move(job));
    return true;
}

void SaveSlots::save_notifications() {
    if (!_gs.current_protagonist_id.isEmpty() && _gs._collaborators.save_notifications) {
        _gs._collaborators.save_notifications(_gs.current_protagonist_id);
    }
}

bool SaveSlots::autosave(int slot) {
    if (!_gs.autosave_enabled) return false;
    const bool queued = queue(slot);
    // Runs even when the slot could not be queued, because the notifications are saved separately
    // from it.
    save_notifications();
    return queued;
}

bool SaveSlots::autosave_and_wait(int slot) {
    if (!_gs.autosave_enabled) return false;
    bool saved = queue(slot);
    if (saved) {
        // The queued delivery needs the event loop, which does not run during this call, so the
        // results are taken directly once the writer is done.
        _writer->wait();
        saved = deliver(slot);
    }
    save_notifications();
    return saved;
}

// Unlike the autosaves, this ignores autosave_enabled and leaves the notifications alone.
bool SaveSlots::save_and_wait(int slot) {
    if (!queue(slot)) return false;
    _writer->wait();
    return deliver(slot);
}

void SaveSlots::wait() {
    _writer->wait();
    deliver();
}

// Reports the results of all slots but returns only the outcome for the given one. With several
// results for it the last decides: slot 1 written, slot 2 failed, slot 1 failed makes deliver(1)
// false. No result for the slot also gives false.
bool SaveSlots::deliver(int slot) {
    bool result = false;
    for (const SaveWriter::Result& r : _writer->take_results()) {
        report(r);
        if (r.slot == slot) result = r.ok;
    }
    return result;
}

void SaveSlots::report(const SaveWriter::Result& result) {
    // The one place where the outcome of a slot write is told, on the GUI thread.
    if (result.ok) {
        // A successful write to any slot clears the error left by an earlier failure.
        _gs._last_save_error.clear();
        emit _gs.branch_save_written(result.slot);
        return;
    }
    qCritical("GameState: failed to open save file");
    qInfo("GameState: %s: %s", qUtf8Printable(result.path), qUtf8Printable(result.error));
    _gs._last_save_error = result.error;
    emit _gs.save_failed(result.slot, result.error);
}

SaveSlots::LoadOutcome SaveSlots::load(int slot, bool at_start_up) {
    // The slot on disk is the newest state written before this call.
    wait();
    const QString path = SaveSlots::path(slot);
    // An absent file is Missing, while one that exists but cannot be used is Refused; the empty
    // path of a missing user folder also ends here.
    if (!QFileInfo(path).isFile()) return LoadOutcome::Missing;
    const QByteArray bytes = FileTextUtil::read_bytes(path, true);
    if (bytes.isEmpty()) return LoadOutcome::Refused;
    std::string error;
    json::value parsed = rec::parse(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!error.empty()) {
        // The file is never deleted: at start-up it is kept aside (keep_aside says where).
        qCritical("GameState: save file corrupt: %s (%s)", qUtf8Printable(QFileInfo(path).absoluteFilePath()),
                  error.c_str());
        return LoadOutcome::Refused;
    }
    if (!parsed.is_object()) {
        qCritical("GameState: save file has invalid top-level shape — discarding");
        return LoadOutcome::Refused;
    }
    json::object& top = parsed.get_object();
    const json::object& meta = rec::object(top, "meta");
    const json::value* version_value = rec::find(meta, "version");
    const QString version = version_value ? rec::text_of(*version_value) : QString();
    // A file without a version passes, which lets legacy files through; any other version than the
    // current one is refused.
    if (!version.isEmpty() && version != QLatin1String(GameState::SAVE_VERSION)) {
        qWarning("GameState: save version %s != %s — discarding", qUtf8Printable(version), GameState::SAVE_VERSION);
        return LoadOutcome::Refused;
    }
    const json::value* data = rec::find(top, "data");
    // Only a "data" of the wrong kind is refused. When it is absent, the file is read in the
    // legacy form below.
    if (data && !data->is_object()) {
        qCritical("GameState: save 'data' is not a Dictionary — discarding");
        return LoadOutcome::Refused;
    }

    // The records of the file: its data map, or the whole top level of a legacy file.
    GameState::Records records;
    const json::object& source = data ? data->get_object() : top;
    for (const auto& kv : source) {
        // In a legacy file "meta" would sit beside the records and must not be taken for a
        // protagonist.
        if (!data && kv.key() == "meta") continue;
        if (!kv.value().is_object()) {
            qWarning("GameState: save record of '%s' is not a map — skipped", qUtf8Printable(rec::qs(kv.key())));
            continue;
        }
        // A copy, because migrate() changes the record. It has to run before from_json() so that
        // the typed record is built from a complete set of fields.
        json::object record = kv.value().get_object();
        PD::migrate(record);
        const std::string id(kv.key());
        StoryRecord typed = StoryRecord::from_json(record);
        bool replaced = false;
        for (auto& entry : records) {
            if (entry.first == id) {
                entry.second = std::move(typed);
                replaced = true;
            }
        }
        if (!replaced) records.emplace_back(id, std::move(typed));
    }
    // The protagonist named in the meta part is used only if it has a record; otherwise the first
    // record is taken. With "b" named and records for "a" and "c", the result is "a", and without
    // records it is empty.
    QString current = rec::text(meta, "protagonist_id");
    const bool current_found = std::any_of(records.begin(), records.end(), [&](const auto& e) { return e.first == rec::str(current); });
    if (current.isEmpty() || !current_found) current = records.empty() ? QString() : rec::qs(records.front().first);
    // Applies at start-up only; a later load of a slot without records is accepted and leaves no
    // current protagonist.
    if (at_start_up && current.isEmpty()) {
        // Such a slot would keep every later start without a protagonist.
        qCritical("GameState: save file holds no protagonist — discarding");
        return LoadOutcome::Refused;
    }

    // Accepted. The running dialogue ends into the old records first.
    _gs.runtime_reset(false);
    // What the reset saved of the old records is on disk before they go.
    wait();
    _gs._records = std::move(records);
    _gs.changed();
    _gs.story_changed();
    _gs.current_protagonist_id = current;
    _gs.read_clock_from_record();
    if (!current.isEmpty() && _gs._collaborators.load_notifications) {
        _gs._collaborators.load_notifications(current);
    }
    // The signals come last, so that listeners find the new records, protagonist and clock already
    // in place.
    if (!current.isEmpty()) emit _gs.protagonist_changed(current);
    emit _gs.state_changed({});
    return LoadOutcome::Loaded;
}

void SaveSlots::keep_aside(int slot) {
    const QString path = SaveSlots::path(slot);
    if (path.isEmpty() || !QFileInfo::exists(path)) return;
    QString aside = path + QStringLiteral(".refused");
    // Looks for a free name so that files kept earlier are not overwritten: .refused first, then
    // .refused.1, .refused.2 and so on.
    for (int n = 1; QFileInfo::exists(aside); ++n) aside = path + QStringLiteral(".refused.") + QString::number(n);
    if (QFile::rename(path, aside)) {
        qCritical("GameState: unusable save file kept as %s", qUtf8Printable(aside));
    } else {
        qCritical("GameState: unusable save file could not be kept aside: %s", qUtf8Printable(path));
    }
}

// Returns the meta part of a slot without loading it; an empty object means there is no readable
// save. The version is not compared here, so a slot described by this can still be refused by
// load().
json::object SaveSlots::info(int slot) {
    wait();
    const QString path = SaveSlots::path(slot);
    if (!QFileInfo(path).isFile()) return {};
    const QByteArray bytes = FileTextUtil::read_bytes(path, false);
    if (bytes.isEmpty()) return {};
    std::string error;
    const json::value parsed = rec::parse(std::string_view(bytes.constData(), size_t(bytes.size())), &error);
    if (!error.empty() || !parsed.is_object()) return {};
    const json::object& top = parsed.get_object();
    if (const json::value* meta = rec::find(top, "meta"); meta && meta->is_object()) return meta->get_object();
    json::object legacy;
    legacy["version"] = "legacy";
    legacy["timestamp"] = json::object();
    legacy["slot"] = slot;
    legacy["protagonist_id"] = "";
    return legacy;
}

bool SaveSlots::remove(int slot) {
    // A queued write must not bring the file back after it is gone.
    wait();
    const QString path = SaveSlots::path(slot);
    // Nothing to remove counts as false, so true means that a file was there and is now gone.
    if (path.isEmpty() || !QFileInfo::exists(path)) return false;
    QFile::remove(path);
    // Looks at the disk again instead of relying on the result of the removal.
    return !QFileInfo::exists(path);
}


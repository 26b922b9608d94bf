/*
 * Keeps one live stage through a host that makes and frees it. play finds a script and passes it
 * to play_data, which swaps the old stage for a new one. The stage's end returns through
 * on_stage_finished, while dismiss drops a stage silently.
 */
#include "engine/vn_manager.h"

#include "content/vn_content.h"
#include "engine/vn_stage_host.h"

VNManager::VNManager(QObject* parent) : QObject(parent) {}

VNManager::~VNManager() {
    dismiss();
}

void VNManager::start() {}

void VNManager::set_stage_host(VNStageHost* host) {
    if (host == _host) return;
    // A stage belongs to the host that made it.
    dismiss();
    _host = host;
}

QObject* VNManager::play(const QString& vn_id, const json::object& context) {
    const QString pov = rec::text(context, "pov");
    json::object script = VNContent::load_vn(vn_id, pov);
    if (script.empty()) {
        qWarning("VNManager: vn not found: %s", qUtf8Printable(vn_id));
        return nullptr;
    }
    const json::value* id = rec::find(script, "id");
    // A script without an id takes the trimmed requested one, since play_data reads the id for
    // vn_started from the script.
    if (!id || rec::text_of(*id).isEmpty()) script["id"] = rec::str(vn_id.trimmed());
    return play_data(script, context);
}

QObject* VNManager::play_data(const json::object& data, const json::object& context) {
    if (!_host || !_host->has_shell()) {
        qWarning("VNManager: PhoneShell not found");
        return nullptr;
    }
    // Comes after the shell check, so a call refused there leaves the live stage playing.
    dismiss();
    QPointer<VNManager> self(this);
    // The callback is built before the stage exists, so it shares a slot that is filled once
    // create_stage returns.
    auto handler = std::make_shared<QPointer<QObject>>();
    QObject* stage = _host->create_stage(data, context, [self, handler](const QString& vn_id, const QString& ending_id) {
        if (self) self->on_stage_finished(handler->data(), vn_id, ending_id);
    });
    if (!stage) {
        qWarning("VNManager: PhoneShell not found");
        return nullptr;
    }
    *handler = stage;
    _stage = stage;
    const json::value* id = rec::find(data, "id");
    emit vn_started(id ? rec::text_of(*id) : QString());
    return stage;
}

void VNManager::on_stage_finished(QObject* stage, const QString& vn_id, const QString& ending_id) {
    // A stage that was dismissed or replaced is no longer the live one and reports nothing.
    if (!stage || stage != _stage.data()) return;
    // Cleared before the signal, so a receiver sees is_playing() false.
    _stage = nullptr;
    emit vn_finished(vn_id, ending_id);
}

void VNManager::dismiss() {
    QObject* stage = _stage.data();
    // Cleared before free_stage, so an end reported while freeing no longer matches.
    _stage = nullptr;
    if (stage && _host) _host->free_stage(stage);
}

bool VNManager::is_playing() const { return !_stage.isNull(); }

QString VNManager::active_ending() const {
    if (_stage.isNull() || !_host) return {};
    return _host->stage_last_ending(_stage.data());
}

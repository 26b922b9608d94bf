#pragma once

#include "platform/json_record.h"

#include <QObject>
#include <QPointer>
#include <QString>

class VNStageHost;

// Shows visual-novel scenes over the phone: loads a scene script for a protagonist, has the
// stage host put one stage into the phone shell's overlay layer, keeps at most one stage
// alive and forwards the stage's end as vn_finished.
//
// A play context (VNPlayContext) is a record with `source` (who asked; read by nobody) and
// `pov` (whose content folder the scene comes from; the current protagonist when absent).
class VNManager : public QObject {
    Q_OBJECT
public:
    explicit VNManager(QObject* parent = nullptr);
    ~VNManager() override;
    void start();

    // The screen side that creates stages; null withdraws it. Not owned.
    void set_stage_host(VNStageHost* host);
    VNStageHost* stage_host() const { return _host; }

    // Loads the scene and plays it; the stage, or null when the scene or the shell is missing.
    QObject* play(const QString& vn_id, const json::object& context = {});
    QObject* play_data(const json::object& data, const json::object& context = {});
    // Frees the live stage at once, if any; emits nothing.
    void dismiss();
    bool is_playing() const;
    // "" when nothing plays; otherwise the stage's last ending ("" while it plays).
    QString active_ending() const;
    QObject* active_stage() const { return _stage.data(); }

signals:
    void vn_started(const QString& vn_id);
    void vn_finished(const QString& vn_id, const QString& ending_id);

private:
    void on_stage_finished(QObject* stage, const QString& vn_id, const QString& ending_id);

    VNStageHost* _host = nullptr;
    QPointer<QObject> _stage;
};

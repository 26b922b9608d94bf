#pragma once

#include "platform/json_record.h"

#include <QImage>
#include <QString>

// The story and media services the visual-novel stage uses, each reached through the
// current engine at the moment of use and skipped when it is absent.
namespace vn_services {

// Chat-speed factor for reveals, fades and beat delays: 1.0 normal, 0.4 fast, 0.0 extra.
double chat_speed_scale();
// A condition text of the story; a blank one holds.
bool evaluate_condition(const QString& condition);
// Applies a list of effect records to the story, in order.
void apply_effects(const json::value& effects);

// Scene music: "" stops it, the ref already playing goes on, another replaces it and loops.
void play_music(const QString& ref);
void stop_music();
// A sound effect played once at its default volume; nothing for a blank or missing file.
void play_sfx(const QString& ref);

// Auto mode, a story setting of the current protagonist (settings:vn_auto), and its speed
// ("slow", "normal" or "fast", settings:vn_auto_speed).
bool auto_mode();
void set_auto_mode(bool on);
QString auto_speed();

// The picture a media reference names, or a null image.
QImage load_texture(const QString& ref);

}  // namespace vn_services

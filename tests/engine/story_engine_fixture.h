#pragma once

// A started engine over a small story for the notification and story manager tests: two
// protagonists, three characters, chats of deda, the four interface sounds, the
// translations the notifications use, and a recording audio backend.

#include "core/content_loader.h"
#include "core/dialogue_manager.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/chat_focus.h"
#include "engine/messaging_focus.h"
#include "engine/notification_manager.h"
#include "engine/sound_manager.h"
#include "engine/story_manager.h"
#include "platform/group_registry.h"
#include "support/log_capture.h"
#include "support/recording_audio_backend.h"
#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QObject>
#include <QList>

#include <memory>
#include <tuple>
#include <type_traits>

// The messaging app as the focus test sees it: on its list, or showing one chat.
class FakeMessagingApp : public QObject, public ChatFocus {
    Q_OBJECT
    Q_INTERFACES(ChatFocus)
public:
    FakeMessagingApp() { GroupRegistry::add(QString::fromLatin1(MessagingFocus::GROUP), this); }
    bool is_in_chat_view() const override { return !chat.isEmpty(); }
    bool is_viewing_chat(const QString& dialogue_id) const override { return !chat.isEmpty() && chat == dialogue_id; }
    QString chat;
};

class StoryEngineTest : public ::testing::Test {
protected:
    void SetUp() override {
        for (const char* sound : {SoundManager::UI_CLICK_SOUND, SoundManager::SOFT_SOUND, SoundManager::ALERT_SOUND,
                                  SoundManager::TYPING_SOUND}) {
            roots.write_packaged(QLatin1String(sound), "sound");
        }
        roots.write_packaged("data/free/config/languages.json",
                             R"({"languages": [{"code": "es", "source": true}, {"code": "en"}]})");
        roots.write_packaged("data/translations/es.json", R"({
            "zizodu.notif_new_post": "{name} ha publicado",
            "forums.notif_new_post": "{author} en {board}",
            "missed_call.notif_title": "Llamada perdida",
            "missed_call.notif_body": "Llamada de {name}"})");
        roots.write_packaged("data/translations/en.json", R"({
            "zizodu.notif_new_post": "{name} posted",
            "forums.notif_new_post": "{author} in {board}",
            "missed_call.notif_title": "Missed call",
            "missed_call.notif_body": "Call from {name}"})");
        roots.write_packaged("data/free/config/protagonists.json", R"({
            "default_protagonist": "deda",
            "protagonists": {"deda": {"starter_dialogues": ["chats/vivav_intro"]}, "alba": {}}})");
        roots.write_packaged("data/free/characters/vivav.json", R"({"display_name": "Vivav", "avatar": "asset:avatar_vivav"})");
        roots.write_packaged("data/free/characters/zozeda.json", R"({"display_name": "Zozeda", "avatar": "asset:secret_face"})");
        roots.write_packaged("data/free/characters/nameless.json", R"({"avatar": ""})");
        roots.write_packaged("data/free/config/asset_manifest.json", R"({"assets": {
            "avatar_vivav": {"file": "characters/vivav.png", "media_type": "image"},
            "secret_face": {"file": "characters/zozeda.png", "media_type": "image", "tags": ["spy"]}}})");
        // Every chat opens on a message from its contact after a long delay, so a started flow
        // delivers nothing while a test runs.
        write_chat("vivav_intro", "vivav", 1, "Hola, vecina");
        write_chat("vivav_cafe", "vivav", 3, "¿Un café?");
        write_chat("zozeda_late", "zozeda", -1, "¿Sigues despierta?");
        write_chat("urgent", "zozeda", 0, "¡Ven ya!");

        engine = roots.make_engine();
        audio = RecordingAudioBackend::install(*engine);
        engine->start();
        gs = engine->game_state();
        nm = engine->notification_manager();
        sm = engine->story_manager();
        dm = engine->dialogue_manager();
        i18n = engine->i18n();
        ASSERT_EQ(gs->current_protagonist_id, "deda");
    }

    // A chat whose meta names the contact (priority -1: none given) and whose entry message
    // carries the preview text.
    void write_chat(const QString& stem, const QString& contact, int priority, const QString& preview) {
        const QString meta = priority < 0 ? QStringLiteral(R"({"character": "%1"})").arg(contact)
                                          : QStringLiteral(R"({"character": "%1", "priority": %2})").arg(contact).arg(priority);
        const QString text = QStringLiteral(R"({"id": "chats/%1", "meta": %2, "nodes": {
            "open": {"type": "message", "sender": "%3", "text": "%4", "delay": 600, "next": "bye"},
            "bye": {"type": "message", "sender": "%3", "text": "Adiós", "delay": 600}}})")
                                 .arg(stem, meta, contact, preview);
        roots.write_packaged("data/free/povs/deda/chats/" + stem + ".json", text.toUtf8());
    }

    // Past the quiet start: the sound manager plays no notification sound in the first 2.0 s.
    void pass_start_gap() { engine->clock()->advance(2100); }
    // Past the gap between two notification sounds.
    void pass_sound_gap() { engine->clock()->advance(2100); }

    TestRoots roots;
    std::unique_ptr<Engine> engine;
    RecordingAudioBackend* audio = nullptr;
    GameState* gs = nullptr;
    NotificationManager* nm = nullptr;
    StoryManager* sm = nullptr;
    DialogueManager* dm = nullptr;
    I18n* i18n = nullptr;
};

// Records every emission of a signal: the argument tuples, in order.
template <class Obj, class... A>
auto record(Obj* obj, void (Obj::*signal)(A...)) {
    auto calls = std::make_shared<QList<std::tuple<std::decay_t<A>...>>>();
    QObject::connect(obj, signal, obj, [calls](A... args) { calls->append(std::make_tuple(args...)); });
    return calls;
}

inline QStringList field_of(const QList<json::object>& records, const char* key) {
    QStringList out;
    for (const auto& r : records) out << rec::text(r, key);
    return out;
}

// The chat view at scale (real time): opening a chat whose played history holds 200, 2,000
// and 20,000 rows of mixed kinds (messages, group messages, narration, missed calls, scene
// results), up to its first frame drawn; one live message appended at 2,000 rows, up to its
// frame; and one scroll step of a 2,000-row chat, up to its frame. Targets on this machine:
// 2,000 rows open within 100 ms, 20,000 within 300 ms, an appended message and a scroll step
// within one 16 ms frame at any length.

#include "apps/messaging/chat_row_list.h"
#include "apps/messaging/chat_view.h"
#include "engine/engine.h"
#include "core/game_state.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QScrollBar>
#include <QTemporaryDir>

#include <memory>

namespace {

void write(const QString& path, const QByteArray& bytes) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (f.open(QIODevice::WriteOnly)) f.write(bytes);
}

// A chat of about `rows` rows in one line: messages of varied length from both sides, a
// three-message group every 25 nodes, a narration every 10, a missed call every 50 and a
// watched scene every 200. Returns its node ids in order.
QStringList write_chat(const QString& root, const QString& name, int rows) {
    json::object nodes;
    QStringList ids;
    int made = 0;
    for (int i = 0; made < rows; ++i) {
        const QString id = QStringLiteral("n%1").arg(i);
        json::object node;
        if (i % 200 == 199) {
            node["type"] = "vn";
            node["vn"] = "escena";
            made += 1;
        } else if (i % 50 == 49) {
            node["type"] = "missed_call";
            node["sender"] = "vivav";
            node["count"] = 2;
            made += 1;
        } else if (i % 25 == 24) {
            node["type"] = "group";
            json::array messages;
            for (int m = 0; m < 3; ++m) {
                messages.emplace_back(json::object{{"sender", m == 2 ? "player" : "vivav"},
                                                   {"text", rec::str(QStringLiteral("Mensaje %1 del grupo %2").arg(m).arg(i))}});
            }
            node["messages"] = std::move(messages);
            made += 3;
        } else if (i % 10 == 9) {
            node["type"] = "narration";
            node["text"] = "La noche cae sobre el patio y alguien enciende una luz en el tercero.";
            made += 1;
        } else {
            node["sender"] = (i % 3 == 0) ? "player" : "vivav";
            QString text = QStringLiteral("Mensaje %1").arg(i);
            for (int k = 0; k < i % 7; ++k) text += QStringLiteral(" con algo más de texto");
            node["text"] = rec::str(text);
            if (i % 13 == 0) node["timestamp"] = "10:30";
            made += 1;
        }
        ids << id;
        nodes[rec::str(id)] = std::move(node);
    }
    for (int i = 0; i + 1 < ids.size(); ++i) nodes[rec::str(ids[i])].as_object()["next"] = rec::str(ids[i + 1]);
    json::object chat;
    chat["meta"] = json::object{{"character", "vivav"}};
    chat["start_node"] = rec::str(ids.first());
    chat["nodes"] = std::move(nodes);
    write(root + QStringLiteral("/data/free/povs/deda/chats/") + name + QStringLiteral(".json"),
          QByteArray::fromStdString(rec::write_compact(chat)));
    return ids;
}

struct Fixture {
    QTemporaryDir packaged;
    QTemporaryDir user;
    std::unique_ptr<Engine> engine;
    std::unique_ptr<QWidget> window;
    ChatView* view = nullptr;
    QHash<int, QString> chats;

    Fixture() {
        const QString root = packaged.path();
        write(root + QStringLiteral("/data/free/config/protagonists.json"),
              R"({"default_protagonist": "deda", "protagonists": {"deda": {"display_name": "Deda"}}})");
        write(root + QStringLiteral("/data/free/characters/vivav.json"),
              R"({"display_name": "Vivav", "bubble_color": "#7e57c2", "bubble_text_color": "#ffffff"})");
        write(root + QStringLiteral("/data/free/povs/deda/vn/escena.json"), R"({"id": "escena", "title": "La azotea"})");
        EngineConfig config;
        config.packaged_root = root;
        config.user_root = user.path();
        config.clock_mode = Clock::Mode::Manual;
        config.load_autosave = false;
        engine = std::make_unique<Engine>(config);
        Engine::game_state()->autosave_enabled = false;
        engine->start();
        GameState* gs = Engine::game_state();
        if (gs->current_protagonist_id.isEmpty()) gs->switch_protagonist(QStringLiteral("deda"));
        for (int rows : {200, 2000, 20000}) {
            const QString name = QStringLiteral("largo_%1").arg(rows);
            const QString id = QStringLiteral("chats/") + name;
            const QStringList ids = write_chat(root, name, rows);
            for (const QString& node : ids) gs->mark_node_completed(id, node);
            gs->set_dialogue_session(id, ids.last(), true);
            chats.insert(rows, id);
        }
        window = std::make_unique<QWidget>();
        window->resize(420, 860);
        view = new ChatView(window.get());
        view->setGeometry(0, 0, 420, 860);
        window->show();
        QCoreApplication::processEvents();
    }

    // What the event loop does before the next frame is drawn, then the frame.
    void draw() {
        Engine::clock()->advance(Clock::FRAME_MS);
        QCoreApplication::sendPostedEvents();
        window->repaint();
    }
};

// Made on first use and freed before the application object goes.
std::unique_ptr<Fixture> g_fixture;

Fixture& fixture() {
    if (!g_fixture) g_fixture = std::make_unique<Fixture>();
    return *g_fixture;
}

void BM_OpenChat(benchmark::State& state) {
    Fixture& f = fixture();
    const QString id = f.chats.value(int(state.range(0)));
    for (auto _ : state) {
        f.view->start_chat(id, QStringLiteral("vivav"));
        f.draw();
        state.PauseTiming();
        if (f.view->row_count() < state.range(0)) state.SkipWithError("the chat did not open whole");
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        state.ResumeTiming();
    }
    state.counters["rows"] = f.view->row_count();
    state.counters["built"] = f.view->scroll_area()->built_count();
}

void BM_AppendLiveMessage(benchmark::State& state) {
    Fixture& f = fixture();
    f.view->start_chat(f.chats.value(2000), QStringLiteral("vivav"));
    f.draw();
    int n = 0;
    for (auto _ : state) {
        f.view->add_message_bubble(QStringLiteral("vivo"), QStringLiteral("vivav"),
                                   QStringLiteral("Un mensaje nuevo que llega ahora %1").arg(++n), {});
        f.view->scroll_to_bottom_if_following();
        f.draw();
    }
    state.counters["rows"] = f.view->row_count();
}

void BM_ScrollStep(benchmark::State& state) {
    Fixture& f = fixture();
    f.view->start_chat(f.chats.value(2000), QStringLiteral("vivav"));
    f.draw();
    QScrollBar* bar = f.view->scroll_area()->verticalScrollBar();
    int step = -120;
    for (auto _ : state) {
        if (bar->value() + step < 0 || bar->value() + step > bar->maximum()) step = -step;
        bar->setValue(bar->value() + step);
        f.draw();
    }
    state.counters["built"] = f.view->scroll_area()->built_count();
}

}  // namespace

BENCHMARK(BM_OpenChat)->Arg(200)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_AppendLiveMessage)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);
BENCHMARK(BM_ScrollStep)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(0.5);

int main(int argc, char** argv) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    g_fixture.reset();
    return 0;
}

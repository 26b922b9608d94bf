/*
 * Sets up a whole engine on packaged content written by the fixture, with a recording audio
 * backend, a fake stage host and a chat view in a 480 by 860 window. Time moves through the
 * animation driver: advance() steps the clock and then flush() delivers what that step posted. The
 * mouse helpers send events straight to a widget and share the origin saved by press(), so a press
 * must come first. describe() turns the view's rows into short strings that tests can compare.
 */
#include "chat_fixture.h"

#include "engine/messaging_focus.h"
#include "engine/vn_manager.h"
#include "platform/project_settings.h"
#include "platform/widgets/gesture_filter.h"

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>

// A plain QObject takes the place of the stage. The scene id and the source from the context are
// recorded for the tests, and a null shell makes the call fail with a null result.
QObject* FakeStageHost::create_stage(const json::object& data, const json::object& context, FinishedHandler on_finished) {
    if (!shell) return nullptr;
    auto* s = new QObject();
    s->setObjectName(QStringLiteral("FakeStage"));
    stage = s;
    handler = std::move(on_finished);
    scene = rec::text(data, "id");
    played << scene;
    sources << rec::text(context, "source");
    last_ending.clear();
    return s;
}

void FakeStageHost::finish(const QString& ending) {
    if (!stage) return;
    // Set before the handler runs, so that the handler can already ask for the ending.
    last_ending = ending;
    // The handler may start another stage, which overwrites these members. The local copies keep
    // this call on the stage that is ending.
    QObject* s = stage;
    FinishedHandler h = handler;
    if (h) h(scene, ending);
    delete s;
}

// The content files are written before the engine starts, so that they are there when it loads.
// The driver needs the engine's clock and the view needs the running engine, so both come after
// start().
void ChatFixture::SetUp() {
    roots.write_packaged(QStringLiteral("data/free/config/protagonists.json"),
                         R"({"protagonists": {"deda": {"display_name": "Deda"}}, "default_protagonist": "deda"})");
    character(QStringLiteral("vivav"),
              R"({"display_name": "Vivav", "bubble_color": "#2f6fde", "bubble_text_color": "#ffffff", "text_color": "#9cc3ff"})");
    character(QStringLiteral("zozeda"), R"({"display_name": "Zozeda", "bubble_color": "#884422", "text_color": "#ffcc88"})");
    roots.write_packaged(QStringLiteral("data/translations/es.json"),
                         R"({"hint.meet_zozeda": "Primero conoce a Zozeda.", "messaging.choice_default": "Continuar"})");
    engine = std::make_unique<Engine>(engine_config());
    auto backend = std::make_unique<RecordingAudioBackend>();
    // The engine takes ownership two lines down, and this raw pointer lets tests still read what
    // was recorded. It is valid only as long as the engine keeps the backend.
    audio = backend.get();
    engine->set_audio_backend(std::move(backend));
    engine->start();
    dm = Engine::dialogue_manager();
    gs = Engine::game_state();
    gs->autosave_enabled = false;
    // Switches only when start() has left no protagonist selected.
    if (gs->current_protagonist_id.isEmpty()) gs->switch_protagonist(QStringLiteral("deda"));
    Engine::project_settings()->set(QString::fromLatin1(DialogueManager::DEFAULT_DELAY_SETTING), false);
    Engine::vn_manager()->set_stage_host(&host);
    driver = std::make_unique<ManualAnimationDriver>(Engine::clock());
    window = std::make_unique<QWidget>();
    window->setObjectName(QStringLiteral("Root"));
    window->resize(480, 860);
    view = new ChatView(window.get());
    view->setGeometry(0, 0, 480, 860);
    window->show();
    view->show();
    frames(2);
}

EngineConfig ChatFixture::engine_config() const {
    EngineConfig c = roots.config();
    c.load_autosave = false;
    return c;
}

QString ChatFixture::screenshot(const QString& name) const {
    const QString dir = QCoreApplication::applicationDirPath() + QStringLiteral("/../screenshots");
    QDir().mkpath(dir);
    const QString path = dir + QChar(u'/') + name + QStringLiteral(".png");
    window->grab().save(path);
    return path;
}

// Takes things down in reverse. The window goes first and flush() runs the pending deletions while
// the engine still exists, since widgets may use it as they are destroyed. The driver goes before
// the engine whose clock it was given.
void ChatFixture::TearDown() {
    if (Engine::vn_manager()) Engine::vn_manager()->set_stage_host(nullptr);
    window.reset();
    flush();
    MessagingFocus::clear_pending();
    driver.reset();
    engine.reset();
}

// A chat written as "noche" is started as "chats/noche".
void ChatFixture::chat(const QString& name, const QByteArray& json) const {
    roots.write_packaged(QStringLiteral("data/free/povs/deda/chats/") + name + QStringLiteral(".json"), json);
}

void ChatFixture::character(const QString& id, const QByteArray& json) const {
    roots.write_packaged(QStringLiteral("data/free/characters/") + id + QStringLiteral(".json"), json);
}

void ChatFixture::scene(const QString& id, const QByteArray& json) const {
    roots.write_packaged(QStringLiteral("data/free/povs/deda/vn/") + id + QStringLiteral(".json"), json);
}

QString ChatFixture::picture(const QString& relative, int w, int h) const {
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(QColor(40, 120, 200));
    const QString path = roots.packaged() + QStringLiteral("/assets/") + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, "PNG");
    return QStringLiteral("res://assets/") + relative;
}

void ChatFixture::advance(int ms) {
    driver->advance_clock(ms);
    flush();
}

void ChatFixture::flush() {
    // What the event loop would do between two frames: layout requests, then deletions.
    QCoreApplication::sendPostedEvents();
    // Deferred deletions have to be asked for by type, because the plain call above leaves them
    // for the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void ChatFixture::set(const QString& key, const json::value& value) { gs->set_variable(key, value); }
json::value ChatFixture::var(const QString& key) const { return gs->get_variable(key); }

QList<ChatBubble*> ChatFixture::bubbles() const {
    QList<ChatBubble*> out;
    for (QWidget* row : view->rows()) {
        if (auto* b = qobject_cast<ChatBubble*>(row)) out << b;
    }
    return out;
}

// Gives one string a row, in the view's order. The second message of a group reads "msg rafaga#1
// vivav: dos @23:59", with the index only inside a group and the time only when its label shows.
// An unknown row starts with "?", so it breaks a comparison visibly.
QStringList ChatFixture::describe() const {
    QStringList out;
    for (QWidget* row : view->rows()) {
        if (auto* b = qobject_cast<ChatBubble*>(row)) {
            const QString node = b->node_id();
            if (node.isEmpty()) {
                out << QStringLiteral("local ") + b->text_content();
                continue;
            }
            QString s = QStringLiteral("msg ") + node;
            if (b->group_index() >= 0) s += QStringLiteral("#") + QString::number(b->group_index());
            s += QStringLiteral(" ") + b->sender() + QStringLiteral(": ") + b->text_content();
            // isHidden() looks at the label's own state, so the result is the same when a parent
            // is not on screen.
            if (!b->time_label()->isHidden()) s += QStringLiteral(" @") + b->time_label()->text();
            out << s;
            continue;
        }
        const QString kind = row->property("row_kind").toString();
        if (kind == QLatin1String("narration")) {
            out << QStringLiteral("narration ") + row->property("node_id").toString();
        } else if (kind == QLatin1String("missed_call")) {
            out << QStringLiteral("missed ") + row->property("node_id").toString();
        } else if (kind == QLatin1String("vn")) {
            // Drops the three-character prefix that these rows carry in front of their id.
            out << QStringLiteral("vn ") + row->property("node_id").toString().mid(3);
        } else if (row->objectName() == QLatin1String("EndMessage")) {
            out << QStringLiteral("end");
        } else if (row->objectName() == QLatin1String("TypingIndicator")) {
            out << QStringLiteral("typing");
        } else if (row->objectName() == QLatin1String("RewindTapHint")) {
            out << QStringLiteral("hint");
        } else {
            out << QStringLiteral("? ") + row->objectName();
        }
    }
    return out;
}

QList<QPushButton*> ChatFixture::reply_buttons() const {
    QList<QPushButton*> out;
    QWidget* box = view->reply_box();
    if (!box) return out;
    // Buttons are looked up by number from 0, so the result is in number order and ends at the
    // first gap.
    for (int i = 0;; ++i) {
        auto* b = box->findChild<QPushButton*>(QStringLiteral("ReplyButton%1").arg(i));
        if (!b) break;
        out << b;
    }
    return out;
}

void ChatFixture::press(QWidget* w, QPoint at) {
    // Later moves and the release reckon their global position from here, so a widget that shifts
    // during the hold adds no false movement.
    _press_origin = w->mapToGlobal(QPoint(0, 0));
    QMouseEvent e(QEvent::MouseButtonPress, QPointF(at), QPointF(_press_origin + at), Qt::LeftButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void ChatFixture::move(QWidget* w, QPoint at) {
    // A move is caused by no button but has the left one held. The release is the other way round.
    QMouseEvent e(QEvent::MouseMove, QPointF(at), QPointF(_press_origin + at), Qt::NoButton, Qt::LeftButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

void ChatFixture::release(QWidget* w, QPoint at) {
    QMouseEvent e(QEvent::MouseButtonRelease, QPointF(at), QPointF(_press_origin + at), Qt::LeftButton, Qt::NoButton,
                  Qt::NoModifier);
    QCoreApplication::sendEvent(w, &e);
}

// Presses and releases with no time between, so it cannot turn into a long press.
void ChatFixture::tap(QPoint at) {
    QWidget* viewport = view->scroll_area()->viewport();
    press(viewport, at);
    release(viewport, at);
}

/*
 * Builds a small world for each scene test: content files in a test root, an engine, a stage host
 * and a window with named layers. Scene JSON goes into that root, the engine's manager turns it
 * into a stage, and the tests move the stage on by stepping the engine's clock and sending input.
 * The manager's signals fill two lists, so a test can check which scenes started and how they
 * ended.
 */
#include "vn_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QTest>
#include <QWindow>

namespace {
const QByteArray PROTAGONISTS = R"({
  "default_protagonist": "deda",
  "protagonists": {"deda": {"display_name": "Deda"}, "alba": {"display_name": "Alba"}}
})";
}

// The content files are written before the engine is built, so they are in place whenever it reads
// them. The overlay is created after the two bars because Qt stacks later siblings on top.
void VNFixture::SetUp() {
    roots.write_packaged("data/free/config/protagonists.json", PROTAGONISTS);
    roots.write_packaged("data/free/characters/vivav.json",
                         R"({"display_name": "Vivav", "text_color": "#9cc3ff"})");
    roots.write_packaged("data/free/characters/zozeda.json", R"({"display_name": "Zozeda"})");
    engine = std::make_unique<Engine>(engine_config());
    Engine::game_state()->start();
    host = std::make_unique<VNWidgetStageHost>();
    host->install();

    window = std::make_unique<QWidget>();
    window->setObjectName("GameWindow");
    window->resize(STAGE_W, STAGE_H);
    shell = new QWidget(window.get());
    shell->setObjectName("PhoneShell");
    shell->setGeometry(0, 0, STAGE_W, STAGE_H);
    status_bar = new QWidget(shell);
    status_bar->setObjectName("StatusBarLayer");
    nav_bar = new QWidget(shell);
    nav_bar->setObjectName("NavBarLayer");
    overlay = new QWidget(shell);
    overlay->setObjectName("MediaOverlayLayer");
    overlay->setGeometry(0, 0, STAGE_W, STAGE_H);
    window->show();

    VNManager* vm = Engine::vn_manager();
    QObject::connect(vm, &VNManager::vn_finished, &context,
                     [this](const QString& id, const QString& ending) { finished << qMakePair(id, ending); });
    QObject::connect(vm, &VNManager::vn_started, &context, [this](const QString& id) { started << id; });
}

// The order matters: the window takes its child widgets with it, then pending deleteLater() calls
// run while the host and engine still exist, and the engine goes last.
void VNFixture::TearDown() {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    host.reset();
    engine.reset();
}

void VNFixture::scene(const QString& id, const QByteArray& json, const QString& pov) {
    roots.write_packaged("data/free/povs/" + pov + "/vn/" + id + ".json", json);
}

QString VNFixture::picture(const QString& relative, int w, int h, const QColor& color) {
    QImage image(w, h, QImage::Format_ARGB32);
    image.fill(color);
    const QString path = roots.packaged() + "/" + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    image.save(path, "PNG");
    return relative;
}

// A refused play gives null, and that null also replaces last, so stage() no longer returns the
// earlier stage.
VNStage* VNFixture::play(const QString& id, const json::object& context_record) {
    last = qobject_cast<VNStage*>(Engine::vn_manager()->play(id, context_record));
    return last;
}

VNStage* VNFixture::play_data(const char* json) {
    last = qobject_cast<VNStage*>(Engine::vn_manager()->play_data(rec::parse_object(json)));
    return last;
}

void VNFixture::frames(int n) { Engine::clock()->advance(qint64(Clock::FRAME_MS) * n); }

void VNFixture::advance(int ms) { Engine::clock()->advance(ms); }

VNStage* VNFixture::stage() const { return last.data(); }

// The point is given in the control's own coordinates and mapped to the window, because the event
// enters at the top level. A negative x selects the centre. A failed ASSERT leaves only this
// helper, not the calling test.
void VNFixture::click(QWidget* w, QPoint at) {
    ASSERT_TRUE(w);
    ASSERT_TRUE(window->windowHandle());
    if (at.x() < 0) at = w->rect().center();
    QTest::mouseClick(window->windowHandle(), Qt::LeftButton, Qt::NoModifier, w->mapTo(window.get(), at));
}

void VNFixture::click_stage() {
    ASSERT_TRUE(stage());
    click(stage(), QPoint(stage()->width() / 2, stage()->height() / 3));
}

void VNFixture::key(Qt::Key k) {
    ASSERT_TRUE(window->windowHandle());
    QTest::keyClick(window->windowHandle(), k);
}

void VNFixture::set_chat_speed(const char* speed) {
    Engine::game_state()->set_variable("settings:chat_speed", json::string(speed));
}

json::value VNFixture::var(const QString& key) const { return Engine::game_state()->get_variable(key); }

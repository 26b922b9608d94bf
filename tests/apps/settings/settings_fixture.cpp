/*
 * Prepares small data files, boots a phone shell on them, opens the settings app and gives the
 * tests lookups and clicks by object name. Lookups ask the shell for its current app each time, so
 * they stay valid after the app is closed and reopened. Clicks and modal answers end in settle(),
 * so a test sees the state after queued work has run.
 */
#include "settings_fixture.h"

#include "ui/confirmation_modal.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QCoreApplication>

namespace {
void prepare(const TestRoots& roots) {
    // The data is sparse because tests depend on the gaps: "nameless" has no display name and must
    // be shown by its id, and untranslated keys must appear as fallback text or as the key.
    roots.write_packaged(QStringLiteral("data/free/config/protagonists.json"), R"json({"protagonists": {
        "deda": {"display_name": "Deda"}, "alba": {"display_name": "Alba"}, "nameless": {}},
        "default_protagonist": "deda"})json");
    roots.write_packaged(QStringLiteral("data/translations/es.json"), R"json({
        "app.settings": "Ajustes", "settings.language": "Idioma", "settings.slot_label": "Ranura {num}",
        "settings.slot_empty": "Vacía", "ui.save": "Guardar", "ui.load": "Cargar", "ui.delete": "Borrar",
        "settings.dock_slot": "Hueco {num}", "settings.dock_none": "Ninguna",
        "settings.reset_full_confirm_message": "Reiniciar a {name}",
        "settings.reset_keep_gallery_confirm_message": "Reiniciar a {name} (galería)",
        "settings.position_bottom_right": "Abajo derecha"})json");
    roots.write_packaged(QStringLiteral("data/translations/en.json"), R"json({
        "app.settings": "Settings", "settings.language": "Language", "settings.slot_label": "Slot {num}",
        "settings.slot_empty": "Empty", "ui.save": "Save", "ui.load": "Load", "ui.delete": "Delete",
        "settings.dock_slot": "Slot {num}", "settings.dock_none": "None",
        "settings.position_bottom_right": "Bottom right"})json");
}
}  // namespace

SettingsTest::SettingsTest(QSize window, bool android) : h(window, android, prepare) {}

void SettingsTest::SetUp() {
    h.boot_to_home();
    h.set_motion(QStringLiteral("spring"), false);
    open_settings();
}

void SettingsTest::open_settings() {
    h.shell()->open_app(QString::fromLatin1(SettingsApp::APP_ID));
    h.advance(400);
    ASSERT_NE(app(), nullptr);
}

// Null on the home screen or when another app is in front.
SettingsApp* SettingsTest::app() const { return qobject_cast<SettingsApp*>(h.shell()->current_app()); }

// Several views can hold controls of the same name, such as BackBtn, so the first visible one is
// taken. With no settings app open the result is null without a recorded failure; a missing
// control records one and the test goes on.
QWidget* SettingsTest::find(const QString& name) const {
    if (!app()) return nullptr;
    for (QWidget* w : app()->findChildren<QWidget*>(name)) {
        if (w->isVisible()) return w;
    }
    ADD_FAILURE() << "no visible control " << qPrintable(name);
    return nullptr;
}

// A visible control of another type gives null, with no failure recorded.
QAbstractButton* SettingsTest::button(const QString& name) const { return qobject_cast<QAbstractButton*>(find(name)); }

QLabel* SettingsTest::label(const QString& name) const { return qobject_cast<QLabel*>(find(name)); }

void SettingsTest::click(QWidget* w) {
    // find() has normally recorded the failure already, so a null is passed over instead of
    // crashing the test.
    if (!w) return;
    QTest::mouseClick(w, Qt::LeftButton, Qt::NoModifier, w->rect().center());
    settle();
}

void SettingsTest::click(const QString& name) { click(find(name)); }

QString SettingsTest::text(const QString& name) const {
    QWidget* w = find(name);
    if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
    if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
    return {};
}

QWidget* SettingsTest::modal() const {
    if (!app()) return nullptr;
    // Hidden modals are skipped, so one that was answered but not yet deleted does not count as
    // open.
    for (auto* m : app()->findChildren<ConfirmationModal*>(QStringLiteral("ConfirmationModal"))) {
        if (m->isVisible()) return m;
    }
    return nullptr;
}

void SettingsTest::answer_modal(bool confirm) {
    QWidget* m = modal();
    ASSERT_NE(m, nullptr) << "no confirmation is open";
    // The button is searched within the modal, so controls of the same name elsewhere cannot be
    // hit.
    click(m->findChild<QWidget*>(confirm ? QStringLiteral("ConfirmBtn") : QStringLiteral("CancelBtn")));
}

void SettingsTest::settle() {
    // Queued events run first, so their effects are already there when the frame is advanced.
    QCoreApplication::processEvents();
    h.advance(16);
}

void SettingsTest::choose(const QString& combo_name, const QString& item_text) {
    auto* combo = qobject_cast<QComboBox*>(find(combo_name));
    ASSERT_NE(combo, nullptr);
    click(combo);
    QAbstractItemView* list = combo->view();
    ASSERT_TRUE(list->isVisible()) << "the drop-down list opens";
    // findText() gives -1 for an unknown text, so row 0 is a valid find.
    const int row = combo->findText(item_text);
    ASSERT_GE(row, 0) << qPrintable(item_text);
    // The open list takes the choice as a player's keys do (a click on the list right after
    // it opened counts as the end of the opening click).
    list->setCurrentIndex(combo->model()->index(row, 0));
    QTest::keyClick(list, Qt::Key_Return);
    settle();
}

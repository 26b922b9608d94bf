/*
 * Draws a debug panel over the phone that shows the story state and lets a developer change it
 * while the game runs. Its tabs list variables and checkpoints, write one variable, flip unlock
 * flags and fire triggers; edits go to GameState, or to the story and visual-novel managers.
 * Signals from GameState and ContentLoader come back through schedule_state() and schedule_apps(),
 * which merge a burst of changes into one rebuild on the next frame. The _open flag gates those
 * rebuilds, and toggle() refreshes everything on opening, so changes made while the panel was
 * closed still appear.
 */
#include "devtools/debug_overlay.h"

#include "core/content_loader.h"
#include "core/game_state.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "engine/story_manager.h"
#include "engine/vn_manager.h"
#include "platform/clock.h"
#include "platform/color_util.h"
#include "platform/runtime_device_mode.h"
#include "platform/widgets/anchors.h"
#include "platform/widgets/deferred_free.h"
#include "ui/home_apps_util.h"
#include "ui/modal_look.h"
#include "ui/phone_theme_util.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollArea>
#include <QTabWidget>
#include <QTextBlock>
#include <QTextCursor>
#include <QVBoxLayout>

#include <algorithm>
#include <limits>

namespace {

const QColor TEXT = PhoneThemeUtil::COLOR_TEXT;
const QColor DIM = ColorUtil::rgb(0.91, 0.91, 0.941, 0.4);
const QColor UNLOCKED_GREEN = ColorUtil::rgb(0.4, 1.0, 0.6);
const QColor NO_POV_ORANGE = ColorUtil::rgb(1.0, 0.7, 0.3);
constexpr int STATUS_MIN_WIDTH = 24;
constexpr int BUTTON_MIN_WIDTH = 60;

QLabel* make_text(const QString& text, int font_px, const QColor& color, QWidget* parent) {
    auto* label = new QLabel(text, parent);
    ModalLook::style_label(label, font_px, color);
    return label;
}

QPushButton* make_button(const QString& text, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(name);
    button->setMinimumWidth(BUTTON_MIN_WIDTH);
    ModalLook::style_button(button, false);
    return button;
}

// A story variable's value as the state view writes it.
QString value_text(const json::value& v) {
    // Lists and records are written as compact JSON, which keeps a nested value on one line of the
    // view.
    if (v.is_object() || v.is_array()) return QString::fromStdString(rec::write_compact(v));
    return rec::text_of(v);
}

// An unset flag reads as the default false, and so does any flag while there is no game state, so
// its row appears locked.
bool is_true(const QString& key) {
    GameState* gs = Engine::game_state();
    return gs && rec::truthy(gs->get_variable(key, false));
}

}  // namespace

// The type ties a row to its action: it names the button (Fire_unlock_app) and is the text fire()
// compares. A new entry needs its own branch or a prefix there, or its button writes nothing.
const QList<DebugOverlay::Trigger>& DebugOverlay::TRIGGER_TYPES() {
    static const QList<Trigger> table = {
        {"unlock_dialogue", "Unlock Dialogue"},   {"play_vn", "Play VN (id)"},
        {"unlock_forum", "Unlock Forum Thread"},  {"unlock_forum_board", "Unlock Forum Board"},
        {"unlock_social", "Unlock Social Account"}, {"unlock_app", "Unlock App"},
        {"unlock_relation", "Unlock Relation"},
    };
    return table;
}

DebugOverlay::DebugOverlay(DebugShellServices* shell, QWidget* parent) : QWidget(parent), _shell(shell) {
    setObjectName(QStringLiteral("DebugOverlay"));
    // Dark pages and fields under light text for every control of the overlay (the shell's
    // own style sheet would otherwise leave them in the platform's light colours).
    const QString surface = PhoneThemeUtil::COLOR_BG_SURFACE.name();
    const QString elevated = PhoneThemeUtil::COLOR_BG_ELEVATED.name();
    const QString border = PhoneThemeUtil::COLOR_BORDER.name();
    const QString text = TEXT.name();
    // The five values fill the markers in one pass: %1 surface, %2 elevated, %3 border, %4 text,
    // %5 accent. Frame shape 4 is QFrame::HLine, the separator that rebuild_apps() adds.
    setStyleSheet(QStringLiteral(
        "QTabWidget::pane { background: %1; border: 1px solid %3; }"
        "QTabBar::tab { background: %2; color: %4; padding: 5px 10px; border: 1px solid %3; }"
        "QTabBar::tab:selected { background: %5; }"
        "QPlainTextEdit, QLineEdit { background: %2; color: %4; border: 1px solid %3; }"
        "QScrollArea, QScrollArea > QWidget > QWidget, QTabWidget > QStackedWidget > QWidget { background: %1; }"
        "QFrame[frameShape=\"4\"] { color: %3; }")
                      .arg(surface, elevated, border, text, PhoneThemeUtil::COLOR_ACCENT.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 12, 12, 12);

    auto* header = new QHBoxLayout;
    header->addWidget(make_text(QStringLiteral("Debug"), 15, TEXT, this), 1);
    QPushButton* close = make_button(QStringLiteral("✕"), QStringLiteral("CloseBtn"), this);
    header->addWidget(close);
    column->addLayout(header);

    auto* platform = new QHBoxLayout;
    _platform_label = make_text(QString(), 12, TEXT, this);
    _platform_label->setObjectName(QStringLiteral("PlatformLabel"));
    _platform_button = make_button(QString(), QStringLiteral("PlatformBtn"), this);
    platform->addWidget(_platform_label, 1);
    platform->addWidget(_platform_button);
    column->addLayout(platform);

    _tabs = new QTabWidget(this);
    _tabs->setObjectName(QStringLiteral("Tabs"));
    // The pages are made without a parent and addTab() hands them to the tab widget. Building them
    // also sets the view, list and layout members that the rebuilds use, so it comes before the
    // signals are connected.
    _tabs->addTab(build_state_tab(), QStringLiteral("State"));
    _tabs->addTab(build_inject_tab(), QStringLiteral("Inject"));
    _tabs->addTab(build_apps_tab(), QStringLiteral("Apps"));
    _tabs->addTab(build_triggers_tab(), QStringLiteral("Triggers"));
    column->addWidget(_tabs, 1);

    connect(close, &QPushButton::clicked, this, &DebugOverlay::toggle);
    connect(_platform_button, &QPushButton::clicked, this, &DebugOverlay::switch_platform);
    // Without a game state or a loader nothing is connected, and the panel then refreshes only on
    // opening and after its own actions.
    if (GameState* gs = Engine::game_state()) {
        connect(gs, &GameState::state_changed, this, [this] {
            schedule_state();
            schedule_apps();
        });
        // The app rows carry the protagonist in their heading and hints, so they follow this
        // signal as well; the state text is queued by state_changed alone.
        connect(gs, &GameState::protagonist_changed, this, [this] { schedule_apps(); });
    }
    if (ContentLoader* loader = Engine::content_loader()) {
        connect(loader, &ContentLoader::content_changed, this, [this] { schedule_apps(); });
    }
    // Installed on the application rather than on this widget, so that the shortcut also works
    // while the overlay is hidden or another control has the focus.
    if (qApp) qApp->installEventFilter(this);
    if (parent) Anchors::set(this, AnchorSpec::full_rect());
    rebuild_platform_row();
    hide();
}

DebugOverlay::~DebugOverlay() {
    // qApp is null when the application object has gone first.
    if (qApp) qApp->removeEventFilter(this);
}

QWidget* DebugOverlay::build_state_tab() {
    _state_view = new QPlainTextEdit;
    _state_view->setObjectName(QStringLiteral("StateView"));
    _state_view->setReadOnly(true);
    // Long values scroll sideways instead of wrapping, so a variable's line stays easy to find.
    _state_view->setLineWrapMode(QPlainTextEdit::NoWrap);
    return _state_view;
}

QWidget* DebugOverlay::build_inject_tab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    _inject_key = new QLineEdit(tab);
    _inject_key->setObjectName(QStringLiteral("InjectKey"));
    _inject_key->setPlaceholderText(QStringLiteral("key"));
    _inject_value = new QLineEdit(tab);
    _inject_value->setObjectName(QStringLiteral("InjectValue"));
    _inject_value->setPlaceholderText(QStringLiteral("value"));
    _inject_set = make_button(QStringLiteral("Set"), QStringLiteral("InjectBtn"), tab);
    column->addWidget(_inject_key);
    column->addWidget(_inject_value);
    column->addWidget(_inject_set);
    column->addStretch(1);
    connect(_inject_set, &QPushButton::clicked, this, &DebugOverlay::inject);
    return tab;
}

QWidget* DebugOverlay::build_apps_tab() {
    auto* scroll = new QScrollArea;
    // Lets the inner widget take the viewport's width and grow as rebuild_apps() changes its rows;
    // otherwise it would keep its own size.
    scroll->setWidgetResizable(true);
    _apps_list = new QWidget;
    _apps_list->setObjectName(QStringLiteral("AppsList"));
    _apps_layout = new QVBoxLayout(_apps_list);
    // Keeps a short list of rows at the top instead of spreading it over the page's height.
    _apps_layout->setAlignment(Qt::AlignTop);
    scroll->setWidget(_apps_list);
    return scroll;
}

QWidget* DebugOverlay::build_triggers_tab() {
    auto* tab = new QWidget;
    auto* column = new QVBoxLayout(tab);
    _trigger_target = new QLineEdit(tab);
    _trigger_target->setObjectName(QStringLiteral("TriggerTarget"));
    _trigger_target->setPlaceholderText(QStringLiteral("target id"));
    column->addWidget(_trigger_target);
    for (const Trigger& trigger : TRIGGER_TYPES()) {
        auto* row = new QHBoxLayout;
        row->addWidget(make_text(QLatin1String(trigger.label), 12, TEXT, tab), 1);
        QPushButton* fire_button =
            make_button(QStringLiteral("Fire"), QStringLiteral("Fire_%1").arg(QLatin1String(trigger.type)), tab);
        row->addWidget(fire_button);
        column->addLayout(row);
        const QString type = QLatin1String(trigger.type);
        // The type is captured by value, since the local string ends with this turn of the loop.
        connect(fire_button, &QPushButton::clicked, this, [this, type] { fire(type); });
    }
    column->addStretch(1);
    return tab;
}

void DebugOverlay::toggle() {
    // The flag is the overlay's own: a widget's visibility also follows its layer's.
    _open = !_open;
    setVisible(_open);
    if (!_open) return;
    if (parentWidget()) Anchors::apply(this);
    raise();
    // Must follow the change of _open, because rebuild_state() and rebuild_apps() return early
    // while it is false.
    rebuild_all();
}

bool DebugOverlay::eventFilter(QObject* watched, QEvent* event) {
    // The application's filter sees a key before its window and its controls do; taking the
    // key here toggles once and keeps it from the focused field.
    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Repeats from a held key are not taken, so holding it toggles once instead of flickering
        // between open and closed.
        if ((key->key() == Qt::Key_F12 || key->key() == Qt::Key_QuoteLeft) && !key->isAutoRepeat()) {
            toggle();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void DebugOverlay::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // The style sheet colours only the child controls, so the overlay fills its own area. The
    // alpha of 0.94 lets the phone show through faintly.
    p.fillRect(rect(), ColorUtil::rgb(0.02, 0.02, 0.03, 0.94));
}

void DebugOverlay::rebuild_all() {
    rebuild_state();
    rebuild_apps();
    rebuild_platform_row();
}

// The pending flag folds a burst into one rebuild: ten variables written before the next frame
// cost one pass over the view. Without a clock there is no next frame, so the rebuild runs at once
// and clears the flag itself.
void DebugOverlay::schedule_state() {
    if (!_open || _state_pending) return;
    _state_pending = true;
    Clock* clock = Engine::clock();
    if (!clock) return rebuild_state();
    clock->next_frame(this, [this] { rebuild_state(); });
}

// Keeps its own flag beside that of schedule_state(), since a change of protagonist or content
// queues the app rows without the state text.
void DebugOverlay::schedule_apps() {
    if (!_open || _apps_pending) return;
    _apps_pending = true;
    Clock* clock = Engine::clock();
    if (!clock) return rebuild_apps();
    clock->next_frame(this, [this] { rebuild_apps(); });
}

void DebugOverlay::rebuild_state() {
    // Cleared before the check of _open: if the panel closes between scheduling and this call, the
    // flag would otherwise stay set and block later scheduling.
    _state_pending = false;
    if (!_open) return;
    GameState* gs = Engine::game_state();
    const json::object& record = gs ? gs->get_current_data() : rec::empty_object();
    QStringList lines;
    QList<int> headings;
    if (!gs || record.empty()) {
        _state_view->setPlainText(QStringLiteral("No hay protagonista activo"));
        QPalette palette = _state_view->palette();
        palette.setColor(QPalette::Text, DIM);
        _state_view->setPalette(palette);
        return;
    }
    QPalette palette = _state_view->palette();
    palette.setColor(QPalette::Text, TEXT);
    _state_view->setPalette(palette);

    const json::object& variables = rec::object(record, "variables");
    // The index is taken before the heading is appended, so it is the heading's own place in
    // lines: Variables at 0 and, after two variables, Checkpoints at 3.
    headings << int(lines.size());
    lines << QStringLiteral("Variables (%1):").arg(int(variables.size()));
    for (const auto& kv : variables) lines << QStringLiteral("  %1 = %2").arg(rec::qs(kv.key()), value_text(kv.value()));
    const json::array& checkpoints = rec::array(record, "checkpoints");
    headings << int(lines.size());
    lines << QStringLiteral("Checkpoints (%1):").arg(int(checkpoints.size()));
    for (const json::value& cp : checkpoints) {
        // An element that is not a record stands in as an empty one, so it still gets a line and
        // the list agrees with the count in its heading.
        const json::object& o = cp.is_object() ? cp.get_object() : rec::empty_object();
        lines << QStringLiteral("  %1 → %2").arg(rec::text(o, "dialogue"), rec::text(o, "node"));
    }
    const json::object& offsets = rec::object(record, "global_offsets");
    // Unlike the two sections above, this one is left out when empty, heading included.
    if (!offsets.empty()) {
        headings << int(lines.size());
        lines << QStringLiteral("Offsets:");
        for (const auto& kv : offsets) {
            lines << QStringLiteral("  %1: %2").arg(rec::qs(kv.key())).arg(rec::to_integer(kv.value()));
        }
    }
    // One text for the whole view, then the headings set larger: thousands of variables
    // rebuild in one layout pass.
    QFont body = _state_view->font();
    body.setPixelSize(11);
    _state_view->setFont(body);
    _state_view->setPlainText(lines.join(QLatin1Char('\n')));
    QTextCharFormat heading;
    QFont heading_font = body;
    heading_font.setPixelSize(13);
    heading_font.setBold(true);
    heading.setFont(heading_font);
    // Styling has to follow setPlainText(), which replaces the document's contents and drops
    // earlier formats. Merging changes only the font and leaves the other character properties
    // alone.
    for (int index : headings) {
        QTextCursor cursor(_state_view->document()->findBlockByNumber(index));
        cursor.select(QTextCursor::BlockUnderCursor);
        cursor.mergeCharFormat(heading);
    }
}

// Builds one row: name, status mark, button and optional hint. The row is a child of _apps_list,
// so the next rebuild_apps() removes it with the others. The hint arrives without a parent and the
// row takes it over; null means no hint.
void DebugOverlay::add_lock_row(const QString& name, const QString& flag, int font_px, QLabel* hint) {
    auto* row = new QWidget(_apps_list);
    row->setObjectName(QStringLiteral("Row_%1").arg(flag));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(make_text(name, font_px, TEXT, row), 1);
    const bool unlocked = is_true(flag);
    QLabel* status = unlocked ? make_text(QStringLiteral("✓"), font_px, UNLOCKED_GREEN, row)
                              : make_text(QStringLiteral("🔒"), font_px, TEXT, row);
    status->setObjectName(QStringLiteral("Status"));
    status->setMinimumWidth(STATUS_MIN_WIDTH);
    layout->addWidget(status);
    QPushButton* button = make_button(unlocked ? QStringLiteral("Lock") : QStringLiteral("Unlock"),
                                      QStringLiteral("LockBtn"), row);
    // "Lock" and "Unlock" take one width, so the columns line up.
    button->setMinimumWidth(std::max(BUTTON_MIN_WIDTH, button->fontMetrics().horizontalAdvance(QStringLiteral("Unlock")) + 32));
    layout->addWidget(button);
    if (hint) {
        hint->setParent(row);
        hint->setObjectName(QStringLiteral("Hint"));
        // "POV" and "no POV" get the width of the longer text, so the buttons before them stay in
        // line from row to row.
        hint->setMinimumWidth(hint->fontMetrics().horizontalAdvance(QStringLiteral("no POV")) + 4);
        layout->addWidget(hint);
    }
    _apps_layout->addWidget(row);
    // The button writes the opposite of the state the row was drawn with; locking stores false
    // rather than removing the variable. The rebuild then replaces this row, button included, so
    // the captured state is not used for a second click. It comes last, after the captures have
    // been read.
    connect(button, &QPushButton::clicked, this, [this, flag, unlocked] {
        if (GameState* gs = Engine::game_state()) gs->set_variable(flag, !unlocked);
        rebuild_apps();
    });
}

// Rebuilds the whole list in three sections: apps, forum boards and relations. Rows hold no state
// of their own, as add_lock_row() reads each flag anew, so replacing them loses nothing.
void DebugOverlay::rebuild_apps() {
    _apps_pending = false;
    if (!_open) return;
    // Only the child widgets go; _apps_layout stays and receives the new rows.
    DeferredFree::free_children(_apps_list);
    GameState* gs = Engine::game_state();
    const QString pov = gs ? gs->current_protagonist_id : QString();
    const auto add_heading = [this](const QString& text) {
        _apps_layout->addWidget(make_text(text, 13, TEXT, _apps_list));
    };
    const auto add_separator = [this] {
        auto* line = new QFrame(_apps_list);
        line->setFrameShape(QFrame::HLine);
        _apps_layout->addWidget(line);
    };
    add_heading(pov.isEmpty() ? QStringLiteral("Apps — sin protagonista")
                              : QStringLiteral("Apps — POV: %1 (visible en home)").arg(pov));
    for (const HomeAppsUtil::AppEntry& app : HomeAppsUtil::get_apps()) {
        const QString id = HomeAppsUtil::id_of(app);
        const QString own_flag = rec::text(app, "unlock_flag");
        // An entry's own unlock_flag wins; otherwise the flag is the common prefix followed by the
        // app's id.
        const QString flag = own_flag.isEmpty() ? QString::fromLatin1(HomeAppsUtil::UNLOCKED_PREFIX) + id : own_flag;
        QLabel* hint = nullptr;
        // The POV hint goes only to apps on the common prefix; an app with its own flag gets none.
        if (own_flag.isEmpty()) {
            hint = HomeAppsUtil::is_pov_visible(app) ? make_text(QStringLiteral("POV"), 10, DIM, nullptr)
                                                     : make_text(QStringLiteral("no POV"), 10, NO_POV_ORANGE, nullptr);
        }
        // The id stands in twice: for a missing label key and as the fallback text given to
        // translate().
        const QString label_key = rec::text(app, "label_key", id);
        add_lock_row(I18n::translate(label_key, id), flag, 12, hint);
    }

    add_separator();
    add_heading(QStringLiteral("Forum Boards:"));
    // Boards are loaded for a protagonist, so without one the heading stands alone.
    if (ContentLoader* loader = Engine::content_loader(); loader && !pov.isEmpty()) {
        const json::object forums = loader->load_global_content(QStringLiteral("forums"), pov);
        // Boards come as a list of records (or ids) or as a record by id, in file order.
        QStringList board_ids;
        if (const json::value* boards = rec::find(forums, "boards"); boards && boards->is_object()) {
            for (const auto& kv : boards->get_object()) board_ids << rec::qs(kv.key());
        } else if (boards && boards->is_array()) {
            for (const json::value& board : boards->get_array()) {
                board_ids << (board.is_object() ? rec::text(board.get_object(), "id") : rec::text_of(board));
            }
        }
        for (const QString& board_id : board_ids) {
            // A board record may yield no id; its flag would be the bare prefix, so it gets no
            // row.
            if (board_id.isEmpty()) continue;
            add_lock_row(QStringLiteral("  ") + board_id, QStringLiteral("forum_board_unlocked:") + board_id, 11);
        }
    }

    add_separator();
    add_heading(QStringLiteral("Relations:"));
    if (ContentLoader* loader = Engine::content_loader()) {
        for (const QString& character : loader->list_characters()) {
            // The flag has the form that fire() writes for unlock_relation, so a relation unlocked
            // from the Triggers tab shows as unlocked here.
            add_lock_row(QStringLiteral("  ") + character, QStringLiteral("relation_unlocked:") + character, 11);
        }
    }
}

// The label names the current mode and the button the one it would switch to. Without a device
// mode service the row reads as Desktop.
void DebugOverlay::rebuild_platform_row() {
    RuntimeDeviceMode* mode = Engine::device_mode();
    const bool android = mode && mode->is_android_mode();
    _platform_label->setText(QStringLiteral("Plataforma: ") +
                             (android ? QStringLiteral("Android") : QStringLiteral("Desktop")));
    _platform_button->setText(android ? QStringLiteral("Simular Desktop") : QStringLiteral("Simular Android"));
}

void DebugOverlay::switch_platform() {
    if (RuntimeDeviceMode* mode = Engine::device_mode()) {
        // Set before the shell is refreshed, so that the new mode is already in place when its
        // device, layout and interface steps run in that order.
        mode->set_override(mode->is_android_mode() ? RuntimeDeviceMode::DESKTOP : RuntimeDeviceMode::ANDROID);
    }
    if (_shell) {
        _shell->refresh_device_mode();
        _shell->refresh_platform_layout();
        _shell->refresh_platform_ui();
    }
    rebuild_platform_row();
}

// Picks the narrowest kind the text fits: whole number, decimal, bool, then text. "+5" becomes the
// integer 5 and ".5" the real 0.5, while "1e3" stays text because neither pattern takes an
// exponent, and "True" stays text because the comparison is case-sensitive.
json::value DebugOverlay::parse_inject_value(const QString& text) {
    static const QRegularExpression whole(QStringLiteral("^[+-]?[0-9]+$"));
    static const QRegularExpression decimal(QStringLiteral("^[+-]?([0-9]+\\.[0-9]*|\\.[0-9]+)$"));
    if (whole.match(text).hasMatch()) {
        bool ok = false;
        const qlonglong n = text.toLongLong(&ok);
        // A number beyond 64 bits stays text rather than losing its digits.
        if (ok) return json::value(std::int64_t(n));
        return json::value(json::string(rec::str(text)));
    }
    if (decimal.match(text).hasMatch()) {
        bool ok = false;
        const double d = text.toDouble(&ok);
        if (ok) return json::value(d);
    }
    if (text == QLatin1String("true")) return json::value(true);
    if (text == QLatin1String("false")) return json::value(false);
    return json::value(json::string(rec::str(text)));
}

void DebugOverlay::inject() {
    const QString key = _inject_key->text().trimmed();
    if (key.isEmpty()) return;
    // An empty value field stores an empty text. Both fields keep their contents, so the same key
    // can be set again with another value.
    if (GameState* gs = Engine::game_state()) gs->set_variable(key, parse_inject_value(_inject_value->text().trimmed()));
}

// Runs one trigger on the target field, which is emptied on each call, even when the service the
// trigger needs is absent. A blank target becomes "test".
void DebugOverlay::fire(const QString& type) {
    QString target = _trigger_target->text().trimmed();
    if (target.isEmpty()) target = QStringLiteral("test");
    _trigger_target->clear();
    GameState* gs = Engine::game_state();
    if (type == QLatin1String("unlock_dialogue")) {
        if (StoryManager* story = Engine::story_manager()) story->unlock_dialogue(target, false);
    } else if (type == QLatin1String("play_vn")) {
        if (VNManager* vn = Engine::vn_manager()) {
            json::object context;
            // Gives the manager a context naming this panel as the source of the request.
            context["source"] = "debug";
            vn->play(target, context);
        }
    } else if (gs) {
        static const QHash<QString, QString> prefixes = {
            {QStringLiteral("unlock_forum"), QStringLiteral("forum_unlocked:")},
            {QStringLiteral("unlock_forum_board"), QStringLiteral("forum_board_unlocked:")},
            {QStringLiteral("unlock_social"), QStringLiteral("social_unlocked:")},
            {QStringLiteral("unlock_app"), QStringLiteral("app_unlocked:")},
            {QStringLiteral("unlock_relation"), QStringLiteral("relation_unlocked:")},
        };
        // An unknown type yields an empty prefix and nothing is written. With unlock_app and the
        // target "mail", the variable app_unlocked:mail is set to true.
        const QString prefix = prefixes.value(type);
        if (!prefix.isEmpty()) gs->set_variable(prefix + target, true);
    }
    // Redraws the rows at once instead of waiting for a signal, since the trigger may have changed
    // a flag they show.
    rebuild_apps();
}

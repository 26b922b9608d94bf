/*
 * Drives the dialogue manager from a small Qt panel. The constructor builds the controls and then
 * subscribes once; after that, clicks call into the manager and its signals come back to lambdas
 * that write lines. A presented choice also fills a box with buttons, and clicking one empties the
 * box and sends its index to the manager. An option's position in the array links the log line,
 * the button and choose(), so that order must be kept. Skip mode and checkpoints are read from the
 * manager when needed, not stored here.
 */
#include "devtools/dialogue_test_screen.h"

#include "core/dialogue_manager.h"
#include "core/story_record.h"
#include "engine/engine.h"
#include "engine/messaging_focus.h"
#include "platform/widgets/deferred_free.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

#include <cstdio>

namespace {

QString compact(const json::object& record) { return QString::fromStdString(rec::write_compact(record)); }

}  // namespace

DialogueTestScreen::DialogueTestScreen(LineSink sink, QWidget* parent) : QWidget(parent), _sink(std::move(sink)) {
    setObjectName(QStringLiteral("test_dialogue"));
    auto* column = new QVBoxLayout(this);
    auto* row = new QHBoxLayout;
    column->addLayout(row);
    const auto add_button = [this, row](const char* name, const QString& text) {
        auto* button = new QPushButton(text, this);
        button->setObjectName(QLatin1String(name));
        row->addWidget(button);
        return button;
    };
    _start = add_button("StartBtn", QStringLiteral("Start"));
    _back = add_button("BackBtn", QStringLiteral("Back"));
    // Made without text: update_skip_label() fills it in below, once the button exists.
    _skip = add_button("SkipBtn", QString());
    _checkpoints = add_button("CheckpointsBtn", QStringLiteral("Checkpoints"));

    _choice_box = new QWidget(this);
    _choice_box->setObjectName(QStringLiteral("ChoiceBox"));
    _choice_layout = new QVBoxLayout(_choice_box);
    column->addWidget(_choice_box);
    column->addStretch(1);

    connect(_start, &QPushButton::clicked, this, &DialogueTestScreen::start);
    // The manager is looked up on each click, so nothing here holds a stale pointer. Passing this
    // as context ends the connection together with the screen.
    connect(_back, &QPushButton::clicked, this, [] {
        if (DialogueManager* dm = Engine::dialogue_manager()) dm->rewind();
    });
    connect(_skip, &QPushButton::clicked, this, &DialogueTestScreen::toggle_skip);
    connect(_checkpoints, &QPushButton::clicked, this, &DialogueTestScreen::write_checkpoints);
    update_skip_label();
    // Runs once, so each signal gives one set of lines. The manager must already exist here, since
    // the later lookups in the click handlers do not connect its signals.
    subscribe();
}

// A sink replaces standard output rather than adding to it, and gets the line without a newline.
void DialogueTestScreen::write(const QString& line) {
    if (_sink) {
        _sink(line);
        return;
    }
    const QByteArray utf8 = line.toUtf8() + '\n';
    std::fwrite(utf8.constData(), 1, std::size_t(utf8.size()), stdout);
    // Flushed per line so that output shows at once, even when stdout is a pipe or a file and
    // would be buffered in blocks.
    std::fflush(stdout);
}

void DialogueTestScreen::subscribe() {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm) return;
    connect(dm, &DialogueManager::dialogue_started, this, [this](const QString& id) {
        // The author watches this chat: without that, background pacing would hold the
        // dialogue at its first choice.
        MessagingFocus::register_viewing(id);
        write(QStringLiteral("[DIALOGUE STARTED] %1").arg(id));
    });
    connect(dm, &DialogueManager::dialogue_ended, this,
            [this](const QString& id) { write(QStringLiteral("[DIALOGUE ENDED] %1").arg(id)); });
    connect(dm, &DialogueManager::message_shown, this,
            [this, dm](const QString&, const QString&, const QString& sender, const QString& text, const QString& media,
                       double, bool, int) {
                const QString prefix = dm->skip_mode ? QStringLiteral("⏩ ") : QString();
                // One arg() call with three strings substitutes them in a single pass, so a "%2"
                // inside a message stays as typed. Chained calls would replace it.
                write(QStringLiteral("[MSG] %1%2: %3").arg(prefix, sender, text));
                if (!media.isEmpty()) write(QStringLiteral("  media: %1").arg(media));
            });
    connect(dm, &DialogueManager::choice_presented, this, [this](const QString&, const json::array& options) {
        write(QStringLiteral("[CHOICE]"));
        for (std::size_t i = 0; i < options.size(); ++i) {
            // An entry that is not an object is treated as an empty one, not dropped, so the
            // numbers after it still match the manager's array.
            const json::object option = options[i].is_object() ? options[i].get_object() : json::object();
            write(QStringLiteral("  %1: %2  → %3")
                      .arg(int(i))
                      .arg(rec::text(option, "text", QString()), rec::text(option, "next", QString())));
        }
        rebuild_choices(options);
    });
    connect(dm, &DialogueManager::status_update, this,
            [this](const QString&, const QString&, const json::object& status) {
                write(QStringLiteral("[STATUS] %1 | %2")
                          .arg(rec::text(status, "relation", QString()), rec::text(status, "text", QString())));
                {
                    for (const auto& bar : rec::object(status, "bars")) {
                        // The last percent sign has no digit after it, so arg() leaves it alone:
                        // key "trust" with the value text "40" gives "  trust: 40%".
                        write(QStringLiteral("  %1: %2%")
                                  .arg(QString::fromUtf8(bar.key().data(), qsizetype(bar.key().size())),
                                       rec::text_of(bar.value())));
                    }
                }
            });
    connect(dm, &DialogueManager::condition_branch, this,
            [this](const QString&, const QString& branch) { write(QStringLiteral("[CONDITION] branch: %1").arg(branch)); });
    connect(dm, &DialogueManager::checkpoint_reached, this,
            [this](const QString&, const QString& node, const SharedMap<json::value>& variables, const QString& choice_text) {
                if (!choice_text.isEmpty()) {
                    write(QStringLiteral("[CHECKPOINT] node=%1 options=%2").arg(node, choice_text));
                } else {
                    write(QStringLiteral("[CHECKPOINT] node=%1").arg(node));
                }
                write(QStringLiteral("  vars: %1").arg(compact(StoryRecord::map_to_json(variables))));
            });
    connect(dm, &DialogueManager::time_jumped, this,
            [this](const QString&, int hours) { write(QStringLiteral("[TIME JUMP] %1 hours passed!").arg(hours)); });
    connect(dm, &DialogueManager::event_triggered, this, [this](const QString& event, const QString& target) {
        write(QStringLiteral("[EVENT] %1 → %2").arg(event, target));
    });
}

void DialogueTestScreen::start() {
    DialogueManager* dm = Engine::dialogue_manager();
    if (!dm) return;
    // Registered before the call, so the chat already counts as watched while start_dialogue()
    // runs.
    MessagingFocus::register_viewing(QString::fromLatin1(DIALOGUE_ID));
    dm->start_dialogue(QString::fromLatin1(DIALOGUE_ID));
}

void DialogueTestScreen::toggle_skip() {
    if (DialogueManager* dm = Engine::dialogue_manager()) dm->skip_mode = !dm->skip_mode;
    update_skip_label();
}

void DialogueTestScreen::update_skip_label() {
    DialogueManager* dm = Engine::dialogue_manager();
    // Reads the manager's own flag, so the label cannot claim ON when there is no manager to
    // toggle.
    _skip->setText(dm && dm->skip_mode ? QStringLiteral("Skip: ON") : QStringLiteral("Skip: OFF"));
}

void DialogueTestScreen::write_checkpoints() {
    DialogueManager* dm = Engine::dialogue_manager();
    // Without a manager the list is empty and the output is just "[CHECKPOINTS] (0)".
    const json::array checkpoints = dm ? dm->get_checkpoints() : json::array();
    write(QStringLiteral("[CHECKPOINTS] (%1)").arg(int(checkpoints.size())));
    for (std::size_t i = 0; i < checkpoints.size(); ++i) {
        const json::object cp = checkpoints[i].is_object() ? checkpoints[i].get_object() : json::object();
        const QString choice_text = rec::text(cp, "choice_text", QString());
        // Checkpoints with a choice text list it with their variables; the others are identified
        // by node alone.
        if (!choice_text.isEmpty()) {
            write(QStringLiteral("  %1: %2 → vars=%3")
                      .arg(int(i))
                      .arg(choice_text, QString::fromStdString(rec::write_compact(rec::object(cp, "variables")))));
        } else {
            write(QStringLiteral("  %1: [checkpoint] node=%2").arg(int(i)).arg(rec::text(cp, "node", QString())));
        }
    }
}

QList<QPushButton*> DialogueTestScreen::choice_buttons() const {
    // The box's children are the only record of the current buttons. The type filter leaves out
    // its layout, which is a child too.
    return _choice_box->findChildren<QPushButton*>(QString(), Qt::FindDirectChildrenOnly);
}

// pick() gets here from the clicked signal of one of these buttons. Deleting it directly would
// destroy the sender while it is still emitting, hence DeferredFree.
void DialogueTestScreen::clear_choices() { DeferredFree::free_children(_choice_box); }

void DialogueTestScreen::rebuild_choices(const json::array& options) {
    clear_choices();
    for (std::size_t i = 0; i < options.size(); ++i) {
        const json::object option = options[i].is_object() ? options[i].get_object() : json::object();
        // The fallback label is for a missing "text" only, so the entry at index 2 becomes "Option
        // 2"; a text that is present but empty stays empty.
        const QString text = option.contains("text") ? rec::text(option, "text", QString())
                                                     : QStringLiteral("Option %1").arg(int(i));
        auto* button = new QPushButton(text, _choice_box);
        button->setObjectName(QStringLiteral("Choice%1").arg(int(i)));
        // A disabled option still gets a button and keeps its index: with option 1 of 0, 1 and 2
        // disabled, the last button still picks 2.
        button->setEnabled(!rec::flag(option, "disabled"));
        _choice_layout->addWidget(button);
        // The index is copied into the lambda, because the loop variable is gone by the time of
        // the click.
        connect(button, &QPushButton::clicked, this, [this, index = int(i)] { pick(index); });
    }
}

// Takes the zero-based position in the presented array, so the third button passes 2 whatever its
// label says.
void DialogueTestScreen::pick(int index) {
    // The runner may offer the next choice at once, so the old buttons go first.
    clear_choices();
    if (DialogueManager* dm = Engine::dialogue_manager()) dm->choose(index);
}

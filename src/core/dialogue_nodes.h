#pragma once

#include "core/dialogue_manager.h"

// The handler of every node type of DialogueManager: what each type reads, waits, emits,
// writes and where it goes next, and the answer to a choice. A handler runs as steps of a
// DialogueManager::Task (its coroutine frame) and returns what the runner's drive does next:
// stop, enter a node, wait, go on, or chain another dialogue. Every step after a wait or
// after effects checks the flow generation first and gives up when it moved.
class DialogueNodes {
public:
    explicit DialogueNodes(DialogueManager& runner) : _dm(runner) {}

private:
    friend class DialogueManager;
    using Next = DialogueManager::Next;
    using Task = DialogueManager::Task;
    using Kind = DialogueManager::Kind;

    Next _handle(Task& task);
    Next _handle_message(Task& task);
    Next _handle_group(Task& task);
    Next _handle_choice(Task& task);
    Next _handle_condition(Task& task);
    Next _handle_action(Task& task);
    Next _handle_status(Task& task);
    Next _handle_narration(Task& task);
    Next _handle_missed_call(Task& task);
    Next _handle_vn(Task& task);
    Next _handle_pause(Task& task);
    Next _handle_portal(Task& task);

    // The node's effects, then the next node, else the chained dialogue, else the end,
    // unless the effects moved the flow on.
    Next _effects_then_next_or_chain(Task& task);
    // Narration and missed calls: the node's delay (else the default), the event, then
    // _effects_then_next_or_chain; a live resume skips the delay and the event.
    using NodeShown = void (DialogueManager::*)(const QString&, const QString&, const json::object&);
    Next _show_after_delay(Task& task, double default_delay_s, NodeShown shown);
    Next _choose_option(const json::object& option, const QString& node_id, quint64 generation);

    DialogueManager& _dm;
};

/*
 * Builds a chat whose node kinds follow from the node's index alone, so a given count yields the
 * same dialogue each time. Every node leads to the one after it, whichever option or branch is
 * taken, so the length of a play does not depend on the choices or the score. The JSON text is
 * made from that same object.
 */
#include "synthetic_dialogue.h"

namespace {
std::string node_id(int i) { return "n" + std::to_string(i); }
}  // namespace

json::object SyntheticDialogue::dialogue(int node_count) {
    json::object nodes;
    nodes.reserve(size_t(node_count));
    for (int i = 0; i < node_count; ++i) {
        const bool last = i + 1 == node_count;
        const std::string next = last ? std::string() : node_id(i + 1);
        json::object node;
        // The tests for special kinds never match the same index: n5 is a group, n9 a choice, n13
        // a condition and n27 an action. A new period that overlaps another would lose nodes to
        // the earlier test.
        if (i % 10 == 9) {
            node["type"] = "choice";
            node["options"] = json::array{json::object{{"text", "yes " + std::to_string(i)}, {"next", next}},
                                          json::object{{"text", "no " + std::to_string(i)}, {"next", next},
                                                       {"condition", "score >= 2"}, {"show_disabled", true}}};
        } else if (i % 40 == 13) {
            node["type"] = "condition";
            node["condition"] = "score >= 2";
            node["true_next"] = next;
            node["false_next"] = next;
        } else if (i % 40 == 27) {
            node["type"] = "action";
            node["effects"] = json::array{json::object{{"action", "set_flag"}, {"key", "flag_" + std::to_string(i)}}};
            node["next"] = next;
        } else if (i % 25 == 5) {
            node["type"] = "group";
            node["messages"] = json::array{json::object{{"sender", "vivav"}, {"text", "one"}},
                                           json::object{{"sender", "vivav"}, {"text", "two"}, {"typing_indicator", true}},
                                           json::object{{"sender", "player"}, {"text", "three"}}};
            node["next"] = next;
        } else {
            node["sender"] = (i % 3 == 0) ? "player" : "vivav";
            node["text"] = "Message number " + std::to_string(i);
            node["delay"] = 1.0;
            node["typing_indicator"] = i % 4 == 1;
            // Indexes 50, 150 and so on reach this message branch, so 1,000 nodes hold 10
            // checkpoints. A special kind that took those indexes would remove them.
            if (i % 100 == 50) node["checkpoint"] = true;
            if (!next.empty()) node["next"] = next;
        }
        nodes[node_id(i)] = std::move(node);
    }
    json::object file;
    file["meta"] = json::object{{"title", "Synthetic"}, {"character", "vivav"}};
    file["nodes"] = std::move(nodes);
    return file;
}

QByteArray SyntheticDialogue::dialogue_json(int node_count) {
    const std::string text = rec::write(dialogue(node_count));
    return QByteArray(text.data(), qsizetype(text.size()));
}

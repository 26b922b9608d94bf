#pragma once

#include "platform/json_record.h"

#include <QString>
#include <QWidget>

class GestureFilter;
class RevealLabel;

// The rows of the chat other than message bubbles. Each is a full-width row holding a
// centred panel; its marks ("node_id", "row_kind") are set by the constructor. Pictures that
// open the media viewer on a tap are MediaPictures with their reference and caption, watched
// by the chat's gesture filter.

// A `narration` node: its text, its media, its blocks and its link.
class NarrationBlock : public QWidget {
    Q_OBJECT
public:
    NarrationBlock(const QString& node_id, const json::object& node, GestureFilter* gestures, QWidget* parent = nullptr);
    // The main text, null when the node has none (the typewriter reveals it).
    RevealLabel* main_text() const { return _main_text; }

signals:
    // The link button was pressed, with its full address.
    void link_requested(const QString& address);

private:
    RevealLabel* _main_text = nullptr;
};

// A `missed_call` node: a pill with its label, count, caller and time.
class MissedCallRow : public QWidget {
    Q_OBJECT
public:
    MissedCallRow(const QString& node_id, const json::object& node, QWidget* parent = nullptr);
};

// A visual-novel scene that was watched: its title, poster and a replay button.
class VnResultRow : public QWidget {
    Q_OBJECT
public:
    // The scene's record must not be empty.
    VnResultRow(const QString& scene_id, const json::object& scene, GestureFilter* gestures, QWidget* parent = nullptr);
};

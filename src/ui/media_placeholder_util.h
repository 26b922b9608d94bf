#pragma once

#include "platform/json_record.h"

class QWidget;

// The red "media missing" panel, and the media of a chat narration node.
class MediaPlaceholderUtil {
public:
    static constexpr const char* PANEL_NAME = "MediaPlaceholder";
    static constexpr int IMAGE_MIN_W = 200;
    static constexpr int IMAGE_MIN_H = 120;
    static constexpr int AUDIO_MIN_H = 44;
    static constexpr int NARRATION_IMAGE_MIN_W = 260;
    static constexpr int NARRATION_IMAGE_MIN_H = 160;

    // The parent's direct child named MediaPlaceholder, unchanged, when it has one; otherwise
    // a new panel (picture or sound sized) appended as its last child.
    static QWidget* add_to(QWidget* parent, bool is_image = true);
    // Appends at most one control for the node's media_path / include_media to the box: an
    // inline audio row for a sound, a picture box for a picture that loads, else a picture
    // placeholder. Nothing when the node names no media. The picture is a MediaPicture of
    // the media path.
    static void append_narration_media(QWidget* vbox, const json::object& node_data);
};

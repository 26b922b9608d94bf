/*
 * Holds one media reference with its caption, replacing both together.
 */
#include "ui/media_picture.h"

MediaPicture::MediaPicture(QWidget* parent) : PictureBox(parent) {}

void MediaPicture::set_media(const QString& ref, const QString& caption) {
    _ref = ref;
    _caption = caption;
}

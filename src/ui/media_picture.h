#pragma once

#include "platform/widgets/picture_box.h"

#include <QString>

// A picture that stands for a media item (a chat picture, a narration image, a scene poster):
// a tap on it opens the media viewer with its reference and caption instead of counting as a
// tap on what lies under it. Screens find it among their children with qobject_cast.
class MediaPicture : public PictureBox {
    Q_OBJECT
public:
    explicit MediaPicture(QWidget* parent = nullptr);

    void set_media(const QString& ref, const QString& caption = {});
    QString media_ref() const { return _ref; }
    QString caption() const { return _caption; }

private:
    QString _ref;
    QString _caption;
};

#pragma once

#include <QColor>
#include <QString>
#include <QStringList>
#include <QWidget>

class RoundAvatar;

// A round avatar inside the ring that marks an account's stories: the ring's radius and
// width follow the container (ZizoduStoryRing::ring_geometry) and the photo is masked to sit
// inside it with a few pixels of gap. The kind "" draws no ring.
class StoryRing : public QWidget {
    Q_OBJECT
public:
    explicit StoryRing(QWidget* parent = nullptr, int side = 64);

    // The ring of a kind in its own colour, or in a given one (a story's or highlight's).
    void set_ring(const QString& kind, const QColor& color = QColor());
    QString kind() const { return _kind; }
    QColor color() const { return _color; }
    RoundAvatar* avatar() const { return _avatar; }
    // Loads the account's avatar in the background: every source is requested and polled
    // once per frame for at most 120 frames, the first finished one in source order wins
    // (cropped square); a newer call supersedes a running one. Without a picture the avatar
    // stays empty and the caller shows its own fallback.
    void load_avatar_async(const QStringList& sources);

    QSize sizeHint() const override { return QSize(_side, _side); }

    // Puts the circular mask on an avatar: a radius of 0 or more as given; otherwise the
    // radius that fits it inside the ring of its parent (each side taken from the current
    // size, else the minimum size, else 64 x 64).
    static void apply_avatar_mask(RoundAvatar* view, double inner_radius = -1.0);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void poll_avatar(quint64 generation, QStringList sources, int frame);

    RoundAvatar* _avatar = nullptr;
    quint64 _avatar_generation = 0;
    QString _kind;
    QColor _color;
    int _side = 64;
};

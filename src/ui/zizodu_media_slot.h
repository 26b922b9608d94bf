#pragma once

#include "content/zizodu_post_media.h"
#include "ui/cover_picture.h"

#include <QString>

class QPushButton;

// The picture of a post: covers its box, or in fit mode shows the whole picture centred.
// A new load on the view supersedes the one still running, so a reused card never shows an
// older picture.
class ZizoduPostImage : public CoverPicture {
    Q_OBJECT
public:
    explicit ZizoduPostImage(QWidget* parent = nullptr);
    void set_fit(bool fit);
    bool fit() const { return _fit; }
    // Starts a new load generation and returns it.
    quint64 begin_load() { return ++_load_generation; }
    quint64 load_generation() const { return _load_generation; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    bool _fit = false;
    quint64 _load_generation = 0;
};

// A post's media slot: a full-width container of a minimum height around the picture, with
// the red no-photo placeholder (NoPhotoBg, NoPhotoBorder, NoPhotoLabel) shown instead when the
// picture is missing; and the square picture buttons of a profile grid.
class ZizoduMediaSlot {
public:
    static constexpr const char* SLOT_NAME = "MediaSlot";
    static constexpr const char* BG_NAME = "NoPhotoBg";
    static constexpr const char* BORDER_NAME = "NoPhotoBorder";
    static constexpr const char* LABEL_NAME = "NoPhotoLabel";
    static constexpr const char* GRID_BUTTON_NAME = "GridPostButton";

    // Wraps the view in a slot once (in its place among its parent's children); a second
    // call only sets the slot's minimum height.
    static QWidget* ensure_media_slot(ZizoduPostImage* image_view, double min_height = ZizoduPostMedia::DEFAULT_MIN_HEIGHT);
    // Shows the picture at once, or the placeholder. fit_full fits the slot's height to the
    // picture across the viewport.
    static void apply_to_texture_rect(ZizoduPostImage* image_view, const QString& media_path,
                                      double min_height = ZizoduPostMedia::DEFAULT_MIN_HEIGHT, bool fit_full = false);
    // The same with a background load polled once per frame for at most 120 frames; nothing
    // happens when the view is freed or leaves the window meanwhile, or a newer load starts.
    static void apply_to_texture_rect_async(ZizoduPostImage* image_view, const QString& media_path,
                                            double min_height = ZizoduPostMedia::DEFAULT_MIN_HEIGHT,
                                            bool fit_full = false);

    static QPushButton* build_grid_post_button(const QString& media_path);
    // Makes every button of a grid (a widget with a grid layout) square.
    static void update_grid_cell_size(QWidget* grid);
    static void apply_grid_post_button(QPushButton* button, const QString& media_path);

    // The slot of a view, or null when it is not wrapped.
    static QWidget* slot_of(const QWidget* image_view);
};

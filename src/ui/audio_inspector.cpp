/*
 * Shows one sound in an overlay above its host and manages its life from opening to deferred
 * deletion. open_overlay() clears the slot shared with the media inspector, builds the frame, then
 * has setup() fill it with either a player row or a missing-sound message. Closing by button or
 * Escape runs through close_overlay(), which gives up the slot and stops the sound before it emits
 * closed. The _setup_done, _content_applied and _closing flags make building and closing happen
 * once.
 */
#include "ui/audio_inspector.h"

#include "content/asset_content.h"
#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/widgets/deferred_free.h"
#include "ui/inline_audio_player.h"
#include "ui/media_inspector.h"
#include "ui/overlay_frame.h"
#include "ui/ui_text_scale.h"

#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QVBoxLayout>

QWidget* AudioInspector::open(QWidget* parent, const QString& media_ref, const QString& caption,
                              const QString& _source_app) {
    return open_overlay(parent, media_ref, caption, _source_app);
}

AudioInspector* AudioInspector::open_overlay(QWidget* from, const QString& media_ref, const QString& caption,
                                             const QString&) {
    const QString ref = media_ref.trimmed();
    // Checked before the dismissal below, so a blank ref leaves an already open inspector alone.
    if (!from || ref.isEmpty()) return nullptr;
    MediaInspector::_dismiss_active();
    QWidget* host = MediaInspector::_resolve_overlay_parent(from);
    auto* overlay = new AudioInspector(host);
    OverlayFrame::fill_host(overlay, host);
    overlay->setup(ref, caption);
    MediaInspector::_register_active(overlay);
    // Keys reach the overlay even where no shell routes them.
    overlay->setFocus(Qt::OtherFocusReason);
    return overlay;
}

AudioInspector::AudioInspector(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("AudioInspector"));
    setFocusPolicy(Qt::StrongFocus);
    OverlayFrame frame = OverlayFrame::build(this);
    // The stretches of 1 above and 2 below place the content above the middle: 300 spare pixels
    // split into 100 and 200.
    frame.vbox_layout->addStretch(1);
    _caption = OverlayFrame::make_caption(QStringLiteral("CaptionLabel"), frame.vbox);
    frame.vbox_layout->addWidget(_caption);
    _player_slot = new QWidget(frame.vbox);
    _player_slot->setObjectName(QStringLiteral("PlayerSlot"));
    auto* slot_layout = new QVBoxLayout(_player_slot);
    slot_layout->setContentsMargins(0, 0, 0, 0);
    frame.vbox_layout->addWidget(_player_slot);
    frame.vbox_layout->addStretch(2);

    frame.close_button->setText(OverlayFrame::text(QStringLiteral("ui.close"), QStringLiteral("Cerrar")));
    connect(frame.close_button, &QPushButton::clicked, this, &AudioInspector::close_overlay);
    if (I18n* i18n = Engine::i18n()) {
        QPushButton* close = frame.close_button;
        // The overlay is the connection's context, so Qt drops the connection when the overlay is
        // destroyed.
        connect(i18n, &I18n::language_changed, this,
                [close] { close->setText(OverlayFrame::text(QStringLiteral("ui.close"), QStringLiteral("Cerrar"))); });
    }
    UiTextScale::apply_to(this);
}

void AudioInspector::setup(const QString& media_ref, const QString& caption) {
    _media_ref = media_ref.trimmed();
    _pending_caption = caption;
    // A later call still replaces the stored ref and caption, but what is on display stays as it
    // was.
    if (_setup_done) return;
    _setup_done = true;
    build_content();
}

void AudioInspector::build_content() {
    if (_media_ref.isEmpty() || _content_applied) return;
    _content_applied = true;
    _caption->setText(_pending_caption);
    _caption->setVisible(!_pending_caption.trimmed().isEmpty());
    DeferredFree::free_children(_player_slot);
    if (!AssetContent::load_audio_stream(_media_ref).is_valid()) {
        show_missing();
        return;
    }
    _row = InlineAudioPlayer::create(_player_slot, _media_ref);
    _row->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    // A sound that turns out not to decode is reported as a missing one.
    connect(_row.data(), &InlineAudioPlayer::stream_failed, this, [this] {
        _teardown();
        show_missing();
    });
}

void AudioInspector::show_missing() {
    // The caption label doubles as the message, so it must be shown again in case a blank caption
    // had hidden it.
    _caption->setText(OverlayFrame::text(QStringLiteral("audio.missing"), QStringLiteral("Audio not available")));
    _caption->show();
}

void AudioInspector::_teardown() {
    InlineAudioPlayer* row = _row.data();
    // Cleared before the row is stopped, so a repeated or nested call finds nothing left to do.
    _row.clear();
    if (!row) return;
    row->stop();
    // Deferred because this can run inside the row's own stream_failed signal, where deleting the
    // sender at once would be unsafe.
    DeferredFree::free_later(row);
}

void AudioInspector::close_overlay() {
    if (_closing) return;
    // Set before closed is emitted, so a handler that calls close_overlay() again returns at once.
    _closing = true;
    MediaInspector::_forget_active(this);
    _teardown();
    emit closed();
    hide();
    // The widget exists until the event loop deletes it; without its name, a search for
    // "AudioInspector" no longer finds it.
    setObjectName(QString());
    deleteLater();
}

void AudioInspector::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && isVisible() && !_closing) {
        event->accept();
        close_overlay();
        return;
    }
    QWidget::keyPressEvent(event);
}

// QWidget ignores presses by default, which would pass them on to the host behind the overlay.
void AudioInspector::mousePressEvent(QMouseEvent* event) { event->accept(); }

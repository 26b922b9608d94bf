/*
 * Builds the nested widgets of a full-screen media overlay and keeps such an overlay the size of
 * its host. build returns pointers to the parts, which Qt's parent chain owns, so the struct can
 * be copied freely but must not outlive root. fill_host places the finished overlay and attaches a
 * HostFollower that repeats the sizing on each host resize. Icons are recorded on the button
 * itself, so icon_of needs no table here.
 */
#include "ui/overlay_frame.h"

#include "core/i18n.h"
#include "engine/engine.h"
#include "platform/widgets/attached_state.h"
#include "ui/label_util.h"
#include "ui/phone_theme_util.h"
#include "ui/ui_icons_util.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps an overlay at its host's full rectangle.
class HostFollower : public QObject {
public:
    // Being a child of the overlay, the follower is deleted with it, and Qt then drops the event
    // filter from the host.
    HostFollower(QWidget* overlay, QWidget* host) : QObject(overlay), _overlay(overlay), _host(host) {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The parent check stops the follower from resizing an overlay that has since moved to
        // another host. By the time a resize event arrives, rect() already gives the new size.
        if (watched == _host && event->type() == QEvent::Resize && _overlay && _overlay->parentWidget() == _host) {
            _overlay->setGeometry(_host->rect());
        }
        // The event is passed on, so the host still handles its own resize.
        return false;
    }

private:
    QPointer<QWidget> _overlay;
    QPointer<QWidget> _host;
};

}  // namespace

OverlayFrame OverlayFrame::build(QWidget* root) {
    OverlayFrame f;
    // Mouse events the overlay leaves unhandled stop at root instead of reaching the widgets it
    // covers.
    root->setAttribute(Qt::WA_NoMousePropagation);
    root->setAttribute(Qt::WA_StyledBackground);

    auto* root_layout = new QVBoxLayout(root);
    root_layout->setContentsMargins(0, 0, 0, 0);
    f.overlay = new QWidget(root);
    f.overlay->setObjectName(QStringLiteral("Overlay"));
    f.overlay->setAttribute(Qt::WA_StyledBackground);
    QColor backdrop = PhoneThemeUtil::COLOR_BG_DEEP;
    backdrop.setAlphaF(0.94);
    // The four-string arg fills %1 to %4 in one go, including both uses of %2; the following calls
    // then take the lowest markers left, the radius %5 and the pressed colour %6, so their order
    // matters. The #Overlay selector depends on the object name set above and keeps the backdrop
    // off the child widgets.
    f.overlay->setStyleSheet(
        QStringLiteral("#Overlay { background: %1; }"
                       "QLabel { color: %2; }"
                       "QPushButton { color: %2; background: %3; border: 1px solid %4; border-radius: %5px;"
                       " padding: 6px 12px; }"
                       "QPushButton:pressed { background: %6; }")
            .arg(css(backdrop), css(PhoneThemeUtil::COLOR_TEXT), css(PhoneThemeUtil::COLOR_BG_ELEVATED),
                 css(PhoneThemeUtil::COLOR_BORDER))
            .arg(PhoneThemeUtil::RADIUS_SM)
            .arg(css(PhoneThemeUtil::COLOR_ACCENT_SOFT)));
    LabelUtil::set_font(f.overlay, 14);
    root_layout->addWidget(f.overlay);

    auto* overlay_layout = new QVBoxLayout(f.overlay);
    overlay_layout->setContentsMargins(0, 0, 0, 0);
    f.margin = new QWidget(f.overlay);
    f.margin->setObjectName(QStringLiteral("Margin"));
    overlay_layout->addWidget(f.margin);

    auto* margin_layout = new QVBoxLayout(f.margin);
    margin_layout->setContentsMargins(SIDE_MARGIN, TOP_MARGIN, SIDE_MARGIN, BOTTOM_MARGIN);
    f.vbox = new QWidget(f.margin);
    f.vbox->setObjectName(QStringLiteral("VBox"));
    margin_layout->addWidget(f.vbox);

    f.vbox_layout = new QVBoxLayout(f.vbox);
    f.vbox_layout->setContentsMargins(0, 0, 0, 0);
    f.vbox_layout->setSpacing(8);
    f.header = new QWidget(f.vbox);
    f.header->setObjectName(QStringLiteral("Header"));
    f.header_layout = new QHBoxLayout(f.header);
    f.header_layout->setContentsMargins(0, 0, 0, 0);
    f.header_layout->setSpacing(8);
    f.close_button = new QPushButton(f.header);
    f.close_button->setObjectName(QStringLiteral("CloseButton"));
    f.close_button->setMinimumHeight(36);
    f.close_button->setFocusPolicy(Qt::NoFocus);
    f.header_layout->addWidget(f.close_button);
    // The stretch holds CloseButton at the left; a widget added to the header later lands beyond
    // it, at the right end.
    f.header_layout->addStretch(1);
    f.vbox_layout->addWidget(f.header);
    return f;
}

QLabel* OverlayFrame::make_caption(const QString& name, QWidget* parent) {
    QLabel* label = LabelUtil::make(parent, name, QString(), 15);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    // The caption starts hidden, so setting its text is not enough: the caller must also show it.
    label->hide();
    return label;
}

// Either pointer being null makes this a no-op. Reparenting comes first because setParent hides
// the widget and the geometry is relative to the new parent; show and raise then bring it up at
// its final size.
void OverlayFrame::fill_host(QWidget* overlay, QWidget* host) {
    if (!overlay || !host) return;
    if (overlay->parentWidget() != host) overlay->setParent(host);
    overlay->setGeometry(host->rect());
    new HostFollower(overlay, host);
    overlay->show();
    overlay->raise();
}

void OverlayFrame::set_icon(QPushButton* button, const QString& icon, int size_px) {
    record_icon(button, icon, size_px);
    UiIconsUtil::apply_button_icon(button, icon, size_px);
}

void OverlayFrame::record_icon(QPushButton* button, const QString& icon, int size_px) {
    // A second call for the same button overwrites the earlier record.
    AttachedState<Icon>::on(button) = Icon{icon, size_px};
}

OverlayFrame::Icon OverlayFrame::icon_of(const QPushButton* button) {
    const Icon* icon = AttachedState<Icon>::find(button);
    return icon ? *icon : Icon();
}

QString OverlayFrame::css(const QColor& c) {
    // Alpha is written on the 0 to 255 scale, so the backdrop's 0.94 comes out as 240.
    return QStringLiteral("rgba(%1, %2, %3, %4)").arg(c.red()).arg(c.green()).arg(c.blue()).arg(c.alpha());
}

QString OverlayFrame::text(const QString& key, const QString& fallback) {
    I18n* i18n = Engine::i18n();
    return i18n ? i18n->t(key, fallback) : fallback;
}

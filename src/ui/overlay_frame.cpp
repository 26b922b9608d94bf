#include "ui/overlay_frame.h"

#include "core/engine.h"
#include "core/i18n.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Keeps an overlay at its host's full rectangle.
class HostFollower : public QObject {
public:
    HostFollower(QWidget* overlay, QWidget* host) : QObject(overlay), _overlay(overlay), _host(host) {
        host->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _host && event->type() == QEvent::Resize && _overlay && _overlay->parentWidget() == _host) {
            _overlay->setGeometry(_host->rect());
        }
        return false;
    }

private:
    QPointer<QWidget> _overlay;
    QPointer<QWidget> _host;
};

}  // namespace

OverlayFrame OverlayFrame::build(QWidget* root) {
    OverlayFrame f;
    root->setAttribute(Qt::WA_NoMousePropagation);
    root->setAttribute(Qt::WA_StyledBackground);

    auto* root_layout = new QVBoxLayout(root);
    root_layout->setContentsMargins(0, 0, 0, 0);
    f.overlay = new QWidget(root);
    f.overlay->setObjectName(QStringLiteral("Overlay"));
    f.overlay->setAttribute(Qt::WA_StyledBackground);
    f.overlay->setStyleSheet(QStringLiteral("#Overlay { background: rgba(6, 8, 12, 235); }"
                                            "QLabel { color: #F2F4F8; }"
                                            "QPushButton { color: #F2F4F8; background: rgba(255, 255, 255, 28);"
                                            " border: none; border-radius: 8px; padding: 6px 12px; font-size: 14px; }"
                                            "QPushButton:pressed { background: rgba(255, 255, 255, 60); }"));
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
    f.header_layout->addStretch(1);
    f.vbox_layout->addWidget(f.header);
    return f;
}

QLabel* OverlayFrame::make_caption(const QString& name, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    label->setTextFormat(Qt::PlainText);
    label->setWordWrap(true);
    label->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    label->setStyleSheet(QStringLiteral("font-size: 15px;"));
    label->hide();
    return label;
}

void OverlayFrame::fill_host(QWidget* overlay, QWidget* host) {
    if (!overlay || !host) return;
    if (overlay->parentWidget() != host) overlay->setParent(host);
    overlay->setGeometry(host->rect());
    new HostFollower(overlay, host);
    overlay->show();
    overlay->raise();
}

namespace {

const QColor kIconColour(242, 244, 248);

QPainterPath triangle(double x, double y, double w, double h, bool right) {
    QPainterPath path;
    if (right) {
        path.moveTo(x, y);
        path.lineTo(x + w, y + h / 2);
        path.lineTo(x, y + h);
    } else {
        path.moveTo(x + w, y);
        path.lineTo(x, y + h / 2);
        path.lineTo(x + w, y + h);
    }
    path.closeSubpath();
    return path;
}

QPixmap draw_icon(const QString& icon, int px) {
    const int scale = 2;  // drawn at twice the size for smooth edges
    QPixmap pixmap(px * scale, px * scale);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.scale(scale, scale);
    p.setPen(Qt::NoPen);
    p.setBrush(kIconColour);
    const double s = px;
    if (icon == QLatin1String("audio_play")) {
        p.drawPath(triangle(s * 0.22, s * 0.12, s * 0.64, s * 0.76, true));
    } else if (icon == QLatin1String("audio_pause")) {
        p.drawRoundedRect(QRectF(s * 0.2, s * 0.14, s * 0.2, s * 0.72), s * 0.05, s * 0.05);
        p.drawRoundedRect(QRectF(s * 0.6, s * 0.14, s * 0.2, s * 0.72), s * 0.05, s * 0.05);
    } else if (icon == QLatin1String("audio_rewind") || icon == QLatin1String("audio_forward")) {
        const bool right = icon == QLatin1String("audio_forward");
        p.drawPath(triangle(s * 0.06, s * 0.2, s * 0.44, s * 0.6, right));
        p.drawPath(triangle(s * 0.5, s * 0.2, s * 0.44, s * 0.6, right));
    } else if (icon == QLatin1String("wallpaper")) {
        p.setPen(QPen(kIconColour, s * 0.1));
        p.setBrush(Qt::NoBrush);
        p.drawRoundedRect(QRectF(s * 0.08, s * 0.16, s * 0.84, s * 0.68), s * 0.1, s * 0.1);
        p.setPen(Qt::NoPen);
        p.setBrush(kIconColour);
        QPainterPath hills;
        hills.moveTo(s * 0.16, s * 0.76);
        hills.lineTo(s * 0.4, s * 0.46);
        hills.lineTo(s * 0.56, s * 0.64);
        hills.lineTo(s * 0.68, s * 0.52);
        hills.lineTo(s * 0.84, s * 0.76);
        hills.closeSubpath();
        p.drawPath(hills);
        p.drawEllipse(QPointF(s * 0.68, s * 0.32), s * 0.07, s * 0.07);
    }
    p.end();
    pixmap.setDevicePixelRatio(scale);
    return pixmap;
}

}  // namespace

void OverlayFrame::set_icon(QPushButton* button, const QString& icon, int size_px) {
    button->setProperty("icon_name", icon);
    button->setProperty("icon_size", size_px);
    button->setIcon(QIcon(draw_icon(icon, size_px)));
    button->setIconSize(QSize(size_px, size_px));
}

QString OverlayFrame::text(const QString& key, const QString& fallback) {
    I18n* i18n = Engine::i18n();
    return i18n ? i18n->t(key, fallback) : fallback;
}

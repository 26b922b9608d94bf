#include "shell/startup_screen.h"

#include "core/engine.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QResizeEvent>

namespace {
// Paints a picture scaled to fit, keeping its aspect ratio, centred.
class LogoView : public QWidget {
public:
    LogoView(const QPixmap& pixmap, QWidget* parent) : QWidget(parent), _pixmap(pixmap) {
        setAttribute(Qt::WA_TransparentForMouseEvents, true);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        if (_pixmap.isNull()) return;
        QPainter p(this);
        p.setRenderHint(QPainter::SmoothPixmapTransform, true);
        const QSize scaled = _pixmap.size().scaled(size(), Qt::KeepAspectRatio);
        const QRect target(QPoint((width() - scaled.width()) / 2, (height() - scaled.height()) / 2), scaled);
        p.drawPixmap(target, _pixmap);
    }

private:
    QPixmap _pixmap;
};
}  // namespace

StartupScreen::StartupScreen(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    setAttribute(Qt::WA_StyledBackground, true);
    _background = new QWidget(this);
    _background->setObjectName(QStringLiteral("Background"));
    _background->setAttribute(Qt::WA_StyledBackground, true);
    _background->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    _background->setStyleSheet(QStringLiteral("background: #000000;"));
    _background->setGeometry(rect());
    _background->lower();
    if (parent) setGeometry(parent->rect());
}

QWidget* StartupScreen::make_logo(int min_width, int min_height) {
    QPixmap pixmap;
    if (Engine* engine = Engine::instance()) {
        pixmap.load(engine->config().packaged_root + QChar(u'/') + QLatin1String(LOGO_PATH));
    }
    auto* logo = new LogoView(pixmap, this);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setMinimumSize(min_width, min_height);
    return logo;
}

QLabel* StartupScreen::make_label(const QString& text, int px, const char* colour, QWidget* parent) {
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setText(text);
    label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px; background: transparent;")
                             .arg(QLatin1String(colour))
                             .arg(px));
    return label;
}

void StartupScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_background) _background->setGeometry(rect());
}

void StartupScreen::release() {
    hide();
    setObjectName(QString());
    deleteLater();
}

/*
 * Builds the black background and the logo that start-up screens share, and keeps the background
 * as large as the screen. Derived screens place the logo in their own layout and end through
 * finish_once(), which calls release() after emitting their result.
 */
#include "shell/startup_screen.h"

#include "engine/engine.h"
#include "platform/widgets/color_rect.h"
#include "platform/widgets/deferred_free.h"
#include "platform/widgets/picture_box.h"
#include "platform/widgets/style_sheet.h"

#include <QLabel>
#include <QPixmap>
#include <QResizeEvent>

StartupScreen::StartupScreen(const QString& name, QWidget* parent) : QWidget(parent) {
    setObjectName(name);
    _background = new ColorRect(QColor(0, 0, 0), this);
    _background->setObjectName(QStringLiteral("Background"));
    _background->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    _background->setGeometry(rect());
    _background->lower();
    // Takes the parent's size once, at construction; from then on resizeEvent() fits the
    // background to the screen's own size.
    if (parent) setGeometry(parent->rect());
}

QWidget* StartupScreen::make_logo(int min_width, int min_height) {
    QPixmap pixmap;
    // Without an engine or a readable picture the pixmap stays null, while the box still reserves
    // its minimum size.
    if (Engine* engine = Engine::instance()) {
        pixmap.load(engine->config().packaged_root + QChar(u'/') + QLatin1String(LOGO_PATH));
    }
    auto* logo = new PictureBox(this);
    logo->setObjectName(QStringLiteral("Logo"));
    logo->setAttribute(Qt::WA_TransparentForMouseEvents, true);
    logo->set_pixmap(pixmap);
    logo->setMinimumSize(min_width, min_height);
    return logo;
}

void StartupScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (_background) _background->setGeometry(rect());
}

void StartupScreen::release() { DeferredFree::free_later(this); }

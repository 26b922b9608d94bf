/*
 * Builds and paints the panel that shows a line and its speaker. The constructor stacks a name
 * label over the line view, the setters pass text and colour on to these two, and paintEvent draws
 * only the backdrop, which the child widgets then cover.
 */
#include "vn/vn_text_box.h"

#include "content/vn_content.h"
#include "ui/label_util.h"
#include "vn/vn_line_view.h"
#include "vn/vn_look.h"

#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>


VNTextBox::VNTextBox(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("TextBox"));
    setAttribute(Qt::WA_TransparentForMouseEvents);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 10, 16, 12);
    layout->setSpacing(4);
    _name = new QLabel(this);
    _name->setObjectName(QStringLiteral("NamePlate"));
    // Plain text keeps markup-like characters in a name literal.
    _name->setTextFormat(Qt::PlainText);
    LabelUtil::set_font(_name, NAME_SIZE, true);
    VNLook::set_text_color(_name, VNContent::default_name_color());
    _line = new VNLineView(this);
    _line->setObjectName(QStringLiteral("LineText"));
    LabelUtil::set_font(_line, LINE_SIZE);
    _line->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    layout->addWidget(_name);
    layout->addWidget(_line, 1);
}

void VNTextBox::set_speaker(const QString& name, const QColor& color) {
    if (name.isEmpty()) {
        // A hidden label takes no room in the layout, so the line view gets its height too.
        _name->hide();
        return;
    }
    _name->setText(name);
    VNLook::set_text_color(_name, color);
    _name->show();
}

void VNTextBox::set_line(const QString& text, const QColor& color) {
    _line->set_color(color);
    _line->set_text(text);
}

void VNTextBox::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    // The half-pixel inset keeps the one-pixel outline inside the widget: at width 300 the path
    // runs from 0.5 to 299.5 and the pen covers 0 to 300.
    path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 16, 16);
    p.fillPath(path, QColor(10, 10, 16, 214));
    p.setPen(QPen(QColor(255, 255, 255, 26), 1));
    p.drawPath(path);
}

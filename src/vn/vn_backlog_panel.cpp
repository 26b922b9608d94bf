/*
 * Shows the history as a scrolling list over a nearly opaque background. The constructor builds
 * the fixed frame once and leaves the panel hidden; show_entries then replaces the content of the
 * inner layout and brings the panel to the front. Presses that no row keeps end at the panel,
 * which only emits a signal and leaves the hiding to the receiver.
 */
#include "vn/vn_backlog_panel.h"

#include "core/i18n.h"
#include "platform/widgets/deferred_free.h"
#include "ui/label_util.h"
#include "vn/vn_look.h"

#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A backlog row keeps its presses: only the panel's background hides the panel.
class BacklogRow : public QLabel {
public:
    // The text is read as rich text, so it must arrive escaped, as row_html delivers it.
    BacklogRow(const QString& html, QWidget* parent) : QLabel(parent) {
        setObjectName(QStringLiteral("BacklogRow"));
        setTextFormat(Qt::RichText);
        setTextInteractionFlags(Qt::NoTextInteraction);
        setWordWrap(true);
        setText(html);
        LabelUtil::set_font(this, VNBacklogPanel::ROW_SIZE);
        VNLook::set_text_color(this, QColor(242, 242, 247));
    }

protected:
    void mousePressEvent(QMouseEvent* e) override { e->accept(); }
};

}  // namespace

VNBacklogPanel::VNBacklogPanel(int top_inset, int bottom_inset, QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("BacklogPanel"));
    auto* layout = new QVBoxLayout(this);
    // The gap is added to the inset: a top inset of 24 starts the title at 36.
    layout->setContentsMargins(SIDE_MARGIN, top_inset + EDGE_GAP, SIDE_MARGIN, bottom_inset + EDGE_GAP);
    layout->setSpacing(12);
    _title = LabelUtil::make(this, QStringLiteral("BacklogTitle"), QString(), TITLE_SIZE);
    QFont title_font = _title->font();
    title_font.setBold(true);
    _title->setFont(title_font);
    VNLook::set_text_color(_title, QColor(242, 242, 247));
    layout->addWidget(_title);

    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("BacklogList"));
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _scroll->setFocusPolicy(Qt::NoFocus);  // the keyboard stays with the stage
    // Lets the content follow the viewport's width, so long rows wrap instead of running past the
    // edge, where no horizontal scroll bar would reach them.
    _scroll->setWidgetResizable(true);
    _scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
    _content = new QWidget();
    _content->setObjectName(QStringLiteral("BacklogRows"));
    _rows = new QVBoxLayout(_content);
    _rows->setContentsMargins(0, 0, 0, 0);
    _rows->setSpacing(ROW_SPACING);
    _rows->addStretch(1);
    _scroll->setWidget(_content);
    layout->addWidget(_scroll, 1);
    hide();
}

void VNBacklogPanel::show_entries(const std::vector<VNHistoryEntry>& entries) {
    _title->setText(I18n::translate(QStringLiteral("vn.history_title"), QStringLiteral("Historial")));
    // The row widgets go first; the loop below then removes the layout's items, including the
    // stretch. That is why the stretch is added anew at the end.
    DeferredFree::free_children(_content);
    while (_rows->count() > 0) delete _rows->takeAt(0);
    if (entries.empty()) {
        QLabel* empty = LabelUtil::make(_content, QStringLiteral("BacklogEmpty"), I18n::translate(QStringLiteral("vn.history_empty"),
                                                            QStringLiteral("Todavía no hay mensajes")), ROW_SIZE);
        empty->setAlignment(Qt::AlignCenter);
        empty->setWordWrap(true);
        VNLook::set_text_color(empty, QColor(255, 255, 255, 102));
        _rows->addWidget(empty);
    } else {
        for (const VNHistoryEntry& entry : entries) _rows->addWidget(new BacklogRow(entry.row_html(), _content));
    }
    // Takes up the spare height, so a short list stays at the top instead of spreading out.
    _rows->addStretch(1);
    show();
    raise();
}

QList<QLabel*> VNBacklogPanel::rows() const {
    QList<QLabel*> out;
    for (int i = 0; i < _rows->count(); ++i) {
        auto* label = qobject_cast<QLabel*>(_rows->itemAt(i)->widget());
        // The stretch has no widget and gives null here, and the name test leaves out the
        // "BacklogEmpty" note.
        if (label && label->objectName() == QLatin1String("BacklogRow")) out << label;
    }
    return out;
}

void VNBacklogPanel::paintEvent(QPaintEvent*) {
    QPainter p(this);
    // An alpha of 246 out of 255 lets about 4% of the stage show through.
    p.fillRect(rect(), QColor(6, 6, 10, 246));
}

void VNBacklogPanel::mousePressEvent(QMouseEvent* e) {
    // Accepted for all buttons so that no press passes on to the stage behind, though only the
    // left one emits the signal.
    e->accept();
    if (e->button() == Qt::LeftButton) emit background_pressed();
}

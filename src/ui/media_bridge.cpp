#include "ui/media_bridge.h"

#include <QBoxLayout>
#include <QFileInfo>
#include <QLabel>
#include <QWidget>

QWidget* MediaBridge::create_audio_row(QWidget* parent, const QString& media_ref) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("InlineAudioPlayer"));
    row->setProperty("media_ref", media_ref);
    row->setMinimumSize(200, 44);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(8, 4, 8, 4);
    auto* label = new QLabel(row);
    label->setTextFormat(Qt::PlainText);
    label->setText(QStringLiteral("♪ ") + QFileInfo(media_ref).fileName());
    layout->addWidget(label);
    if (parent) {
        if (auto* box = qobject_cast<QBoxLayout*>(parent->layout())) box->addWidget(row);
    }
    return row;
}

QWidget* MediaBridge::open_viewer(QWidget* from, const QString& media_ref, const QString& caption,
                                  const QString& source_app) {
    Q_UNUSED(from);
    Q_UNUSED(media_ref);
    Q_UNUSED(caption);
    Q_UNUSED(source_app);
    return nullptr;
}

/*
 * Logs a text once by remembering it in a set attached to the current engine; a content change
 * empties the set, after which the same text is written again.
 */
#include "content/content_warnings.h"

#include "core/content_loader.h"
#include "core/story_context.h"
#include "platform/platform_context.h"

#include <QDebug>
#include <QSet>

namespace {

// The warnings written since the content last changed, for the current engine.
class WrittenWarnings : public QObject {
public:
    explicit WrittenWarnings(QObject* parent) : QObject(parent) {
        // The loader is looked up once, when the record is made; without one at that moment the
        // set is never emptied.
        if (ContentLoader* loader = StoryContext::content_loader()) {
            connect(loader, &ContentLoader::content_changed, this, [this] { texts.clear(); });
        }
    }
    QSet<QString> texts;
};

}  // namespace

void ContentWarnings::warn_once(const QString& text) {
    WrittenWarnings* written = PlatformContext::attachment<WrittenWarnings>("ContentWarnings");
    // Without a record nothing can be remembered, so the text is written on each call.
    if (written) {
        if (written->texts.contains(text)) return;
        written->texts.insert(text);
    }
    qWarning().noquote() << text;
}

/*
 * Looks up tags of the registry by context and id, and picks the label to show for them. Lookups
 * start from registry_tags, which asks the loader for the registry and builds a filtered copy;
 * nothing is kept here between calls, so a lookup repeated in a loop repeats that work. resolve_in
 * holds the one rule for which key wins, and both resolve_key and tag_meta go through it.
 */
#include "content/tag_content.h"

#include "content/content_warnings.h"
#include "core/content_loader.h"
#include "core/story_context.h"
#include "core/i18n.h"

json::object TagContent::registry_tags() {
    ContentLoader* loader = StoryContext::content_loader();
    if (!loader) return {};
    const json::object registry = loader->load_tag_registry();
    const json::value* tags = rec::find(registry, "tags");
    if (!tags) return {};
    const QString file = QLatin1String(REGISTRY_FILE);
    if (!tags->is_object()) {
        ContentWarnings::warn_once(QStringLiteral("TagContent: %1: \"tags\" is not a record").arg(file));
        return {};
    }
    json::object out;
    for (const auto& kv : tags->get_object()) {
        if (kv.value().is_object()) {
            out[kv.key()] = kv.value();
        } else {
            ContentWarnings::warn_once(QStringLiteral("TagContent: %1: tag entry \"%2\" is not a record")
                                           .arg(file, rec::qs(kv.key())));
        }
    }
    return out;
}

QString TagContent::key(const QString& context, const QString& tag_id) { return context + QChar(u':') + tag_id; }

namespace {

QString resolve_in(const json::object& tags, const QString& context, const QString& tag_id) {
    // Without this an empty id would form the key "content:" and could match an entry of that
    // name.
    if (tag_id.isEmpty()) return {};
    const QString with_context = TagContent::key(context, tag_id);
    // The context key is tried first: with both "asset:night" and "night" registered, context
    // "asset" gets the first and context "content" the second.
    if (tags.contains(rec::str(with_context))) return with_context;
    if (tags.contains(rec::str(tag_id))) return tag_id;
    return {};
}

}  // namespace

QString TagContent::resolve_key(const QString& context, const QString& tag_id) {
    return resolve_in(registry_tags(), context, tag_id);
}

json::object TagContent::tag_meta(const QString& context, const QString& tag_id) {
    // Loaded once and used for both steps; going through resolve_key would build the registry a
    // second time.
    const json::object tags = registry_tags();
    const QString resolved = resolve_in(tags, context, tag_id);
    if (resolved.isEmpty()) return {};
    return rec::object(tags, rec::str(resolved));
}

bool TagContent::is_registered(const QString& context, const QString& tag_id) {
    return !resolve_key(context, tag_id).isEmpty();
}

QString TagContent::tag_label(const QString& context, const QString& tag_id) {
    if (tag_id.isEmpty()) return {};
    const json::object entry = tag_meta(context, tag_id);
    // A registered entry that is an empty record ends here too, so its label is the id, as for an
    // unregistered tag.
    if (entry.empty()) return tag_id;
    if (const json::value* labels = rec::find(entry, "labels"); labels && labels->is_object()) {
        const I18n* i18n = StoryContext::i18n();
        const QString current = i18n ? i18n->current_language() : QString::fromLatin1(I18n::SOURCE_LANGUAGE);
        const QString source = i18n ? i18n->source_language() : QString::fromLatin1(I18n::SOURCE_LANGUAGE);
        const QString own = rec::text(labels->get_object(), rec::str(current));
        if (!own.isEmpty()) return own;
        // When both languages are the same, this lookup would only repeat the one that just came
        // up empty.
        if (current != source) {
            const QString fallback = rec::text(labels->get_object(), rec::str(source));
            if (!fallback.isEmpty()) return fallback;
        }
    }
    return rec::text(entry, "label", tag_id);
}

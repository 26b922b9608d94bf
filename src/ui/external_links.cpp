/*
 * Filters addresses and passes the accepted ones to a replaceable opener or to the desktop. open()
 * runs the is_openable check itself, so callers need not check first.
 */
#include "ui/external_links.h"

#include "platform/platform_context.h"

#include <QDesktopServices>

namespace {
// The opener set for the current context (tests), freed with it.
class LinkOpener : public QObject {
public:
    explicit LinkOpener(QObject* parent) : QObject(parent) {}
    ExternalLinks::Opener opener;
};

LinkOpener* link_opener() { return PlatformContext::attachment<LinkOpener>("ExternalLinkOpener"); }
}  // namespace

bool ExternalLinks::is_openable(const QString& url) {
    // Strict parsing rejects malformed text instead of repairing it. A bare host name has no
    // scheme and counts as relative, and a mailto address has no host, so both are refused.
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool ExternalLinks::open(const QString& url) {
    if (!is_openable(url)) return false;
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    // Both the attachment and its function may be empty; either case falls through to the desktop
    // service.
    if (LinkOpener* own = link_opener(); own && own->opener) return own->opener(parsed);
    return QDesktopServices::openUrl(parsed);
}

void ExternalLinks::set_opener(Opener o) {
    if (LinkOpener* own = link_opener()) own->opener = std::move(o);
}

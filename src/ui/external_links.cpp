#include "ui/external_links.h"

#include <QDesktopServices>

namespace {
ExternalLinks::Opener& opener() {
    static ExternalLinks::Opener current;
    return current;
}
}  // namespace

bool ExternalLinks::is_openable(const QString& url) {
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (!parsed.isValid() || parsed.isRelative() || parsed.host().isEmpty()) return false;
    const QString scheme = parsed.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

bool ExternalLinks::open(const QString& url) {
    if (!is_openable(url)) return false;
    const QUrl parsed(url.trimmed(), QUrl::StrictMode);
    if (opener()) return opener()(parsed);
    return QDesktopServices::openUrl(parsed);
}

void ExternalLinks::set_opener(Opener o) { opener() = std::move(o); }

/*
 * Checks two small pieces of the interface: which addresses the link opener passes on, and which
 * part of a pixmap a cover box draws. The link test installs a recording opener, so each case is
 * judged by the returned flag and by what reached the opener. The cover test follows the crop
 * through resizes, an inset and an empty pixmap.
 */
#include "ui/cover_picture.h"
#include "support/test_roots.h"
#include "ui/external_links.h"

#include <gtest/gtest.h>

#include <QPainter>

namespace {

TEST(ExternalLinks, OnlyHttpAndHttpsAddressesOpen) {
    TestRoots roots;
    auto engine = roots.make_engine();
    QList<QUrl> opened;
    ExternalLinks::set_opener([&opened](const QUrl& url) {
        opened << url;
        return true;
    });
    struct Case {
        const char* url;
        bool opens;
    };
    const Case cases[] = {
        {"https://example.org/download", true}, {"http://example.org", true},    {" HTTPS://Example.org/x ", true},
        {"", false},                            {"file:///etc/passwd", false},  {"javascript:alert(1)", false},
        {"ftp://example.org", false},           {"example.org/page", false},    {"https://", false},
        {"mailto:someone@example.org", false},  {"/relative/path", false},      {"steam://run/1", false},
    };
    for (const Case& c : cases) {
        opened.clear();
        EXPECT_EQ(ExternalLinks::open(QString::fromLatin1(c.url)), c.opens) << c.url;
        EXPECT_EQ(opened.size(), c.opens ? 1 : 0) << c.url;
    }
    // The opener captures a local list by reference, so it has to go before that list does.
    ExternalLinks::set_opener(nullptr);
}

TEST(CoverPicture, CropsTheMiddleKeepingTheBoxAspect) {
    QPixmap wide(200, 100);
    wide.fill(Qt::red);
    CoverPicture box;
    box.resize(40, 40);
    box.set_pixmap(wide);
    EXPECT_EQ(box.source_rect(), QRectF(50, 0, 100, 100));
    box.set_inset(2);  // 36 x 36 drawn, still a square crop
    EXPECT_EQ(box.source_rect(), QRectF(50, 0, 100, 100));
    box.resize(80, 20);
    box.set_inset(0);
    // The box is 4:1, so the full width of 200 stays and 200 / 4 = 50 rows remain, starting at
    // (100 - 50) / 2 = 25.
    EXPECT_EQ(box.source_rect(), QRectF(0, 25, 200, 50));
    box.set_pixmap(QPixmap());
    EXPECT_TRUE(box.source_rect().isEmpty());
    EXPECT_TRUE(box.testAttribute(Qt::WA_TransparentForMouseEvents));
}

}  // namespace

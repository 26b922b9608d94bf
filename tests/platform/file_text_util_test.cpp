/*
 * Checks that reading a file gives its text with NUL bytes removed, and that a file which cannot
 * be read gives empty text and no warning. The tests write raw bytes into a temporary folder, read
 * them back through FileTextUtil and count log lines in a LogCapture that is opened before the
 * read.
 */
#include "platform/file_text_util.h"
#include "support/log_capture.h"
#include "support/qt_print.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace {

QString write_bytes(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly)) file.write(bytes);
    return path;
}

const QString NUL_WARNING = QStringLiteral("FileTextUtil: stripped NUL bytes from");

}  // namespace

TEST(FileTextUtil, EmptyMissingAndUnopenableGiveEmptyTextQuietly) {
    QTemporaryDir dir;
    LogCapture log;
    EXPECT_EQ(FileTextUtil::read(write_bytes(dir, "empty.json", {})), QString());
    EXPECT_EQ(FileTextUtil::read(dir.filePath("missing.json")), QString());
    EXPECT_EQ(FileTextUtil::read(dir.path()), QString());  // a folder cannot be read as a file
    EXPECT_EQ(log.warnings(), 0);
}

TEST(FileTextUtil, NulBytesAreRemovedWithOneWarningUnlessQuiet) {
    QTemporaryDir dir;
    const QByteArray clean = QStringLiteral("{\"t\": \"ñandú ✓\"}").toUtf8();
    // A NUL in front and after each byte also splits the multi-byte UTF-8 sequences of ñ, ú and ✓,
    // so the text survives only if the NULs go before decoding.
    QByteArray dirty;
    for (char c : clean) {
        dirty.append(c);
        dirty.append('\0');
    }
    dirty.prepend('\0');
    const QString path = write_bytes(dir, "nul.json", dirty);
    {
        LogCapture log;
        EXPECT_EQ(FileTextUtil::read(path), QString::fromUtf8(clean));
        EXPECT_EQ(log.count(NUL_WARNING), 1);
        EXPECT_TRUE(log.contains(path));
    }
    {
        LogCapture log;
        // Passing false silences the warning only; the NULs are still stripped.
        EXPECT_EQ(FileTextUtil::read(path, false), QString::fromUtf8(clean));
        EXPECT_EQ(FileTextUtil::read_bytes(path, false), clean);
        EXPECT_EQ(log.warnings(), 0);
    }
    {
        LogCapture log;
        EXPECT_EQ(FileTextUtil::read(write_bytes(dir, "clean.json", clean)), QString::fromUtf8(clean));
        EXPECT_EQ(log.warnings(), 0);
    }
}

TEST(FileTextUtil, OnlyNulBytesGiveEmptyText) {
    QTemporaryDir dir;
    LogCapture log;
    // Unlike the empty file, this one had bytes to strip, so it warns although the text is empty
    // too.
    EXPECT_EQ(FileTextUtil::read(write_bytes(dir, "zeros.json", QByteArray(8, '\0'))), QString());
    EXPECT_EQ(log.count(NUL_WARNING), 1);
}

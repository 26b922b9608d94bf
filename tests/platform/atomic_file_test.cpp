/*
 * Checks that a file write either replaces the whole content or leaves the old one in place. The
 * tests write into a temporary folder of their own, then read the file back and list the folder to
 * find leftovers. Failures come from two sources: error numbers injected through a scoped fault,
 * which needs a living engine, and real obstacles set up in the file system. The last test covers
 * what a replacement could lose, namely the permission bits and a symbolic link.
 */
#include "platform/atomic_file.h"

#include "support/test_roots.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// A file that cannot be opened reads as empty, so a missing file and an empty one look alike; the
// tests therefore compare with non-empty text.
QByteArray read_all(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class AtomicFileTest : public ::testing::Test {
protected:
    QString path(const QString& relative) const { return dir.path() + QChar(u'/') + relative; }
    // The folder's entries, to see that no temporary file is left behind.
    QStringList entries(const QString& relative = {}) const {
        // Hidden entries are listed as well, since a temporary file whose name starts with a dot
        // would otherwise go unseen.
        return QDir(relative.isEmpty() ? dir.path() : path(relative)).entryList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden);
    }
    QTemporaryDir dir;
};

TEST_F(AtomicFileTest, WritesAndReplacesCreatingFolders) {
    const QString file = path("saves/deep/slot_0.sav");
    ASSERT_TRUE(AtomicFile::write(file, "first"));
    EXPECT_EQ(read_all(file), "first");
    ASSERT_TRUE(AtomicFile::write(file, "second, longer"));
    EXPECT_EQ(read_all(file), "second, longer");
    EXPECT_EQ(entries("saves/deep"), QStringList{"slot_0.sav"});
}

// Each failing write names the system's reason, leaves the old file byte for byte and no
// temporary file behind.
TEST_F(AtomicFileTest, InjectedFailuresReportTheSystemReason) {
    TestRoots roots;
    const std::unique_ptr<Engine> engine = roots.make_engine();  // faults belong to a context
    const QString file = path("slot_0.sav");
    ASSERT_TRUE(AtomicFile::write(file, "old slot"));
    const struct {
        // The number is injected, the other two members are what the caller must get: a full disk
        // is told apart as a resource error, the other two are plain write errors.
        int error_number;
        const char* reason;
        QFileDevice::FileError code;
    } cases[] = {
        {ENOSPC, "No space left on device", QFileDevice::ResourceError},
        {EROFS, "Read-only file system", QFileDevice::WriteError},
        {EIO, "Input/output error", QFileDevice::WriteError},
    };
    for (const auto& c : cases) {
        // Lives for one pass of the loop, so each case meets only its own error and the write
        // after the loop succeeds.
        AtomicFile::FaultForTests fault(c.error_number);
        QString error;
        QFileDevice::FileError code = QFileDevice::NoError;
        EXPECT_FALSE(AtomicFile::write(file, "new slot", &error, &code)) << c.reason;
        EXPECT_EQ(error, QString::fromLatin1(c.reason));
        EXPECT_EQ(code, c.code) << c.reason;
        EXPECT_EQ(read_all(file), "old slot");
        EXPECT_EQ(entries(), QStringList{"slot_0.sav"});
    }
    EXPECT_TRUE(AtomicFile::write(file, "new slot"));  // the fault ends with its scope
    EXPECT_EQ(read_all(file), "new slot");
}

TEST_F(AtomicFileTest, RealFailuresReportTheSystemReason) {
    // A file where the folder should be.
    ASSERT_TRUE(AtomicFile::write(path("saves"), "not a folder"));
    QString error;
    // "saves" exists as a regular file, so neither creating the folder nor opening a path through
    // it can work.
    EXPECT_FALSE(AtomicFile::write(path("saves/slot_0.sav"), "x", &error));
    EXPECT_EQ(error, "Not a directory");
    EXPECT_EQ(read_all(path("saves")), "not a folder");

    // A read-only folder (the superuser writes into it anyway: nothing to see then).
    ASSERT_TRUE(AtomicFile::write(path("ro/slot_0.sav"), "old slot"));
    // Without the write bit no entry can be created or renamed in the folder, although the file
    // inside stays writable. The mode is restored at the end so that the temporary folder can be
    // removed.
    ASSERT_EQ(::chmod(QFile::encodeName(path("ro")).constData(), 0555), 0);
    if (::access(QFile::encodeName(path("ro")).constData(), W_OK) != 0) {
        error.clear();
        EXPECT_FALSE(AtomicFile::write(path("ro/slot_0.sav"), "new slot", &error));
        EXPECT_EQ(error, "Permission denied");
        EXPECT_EQ(read_all(path("ro/slot_0.sav")), "old slot");
    }
    ::chmod(QFile::encodeName(path("ro")).constData(), 0755);
}

TEST_F(AtomicFileTest, KeepsTheModeAndWritesThroughALinkToAFile) {
    const QString real = path("real.cfg");
    ASSERT_TRUE(AtomicFile::write(real, "a"));
    // An unusual mode on purpose: a replacement file created with common default permissions, such
    // as 0644, would show in the last check.
    ASSERT_EQ(::chmod(QFile::encodeName(real).constData(), 0600), 0);
    ASSERT_TRUE(QFile::link(real, path("link.cfg")));
    ASSERT_TRUE(AtomicFile::write(path("link.cfg"), "b"));
    EXPECT_EQ(read_all(real), "b");
    // Replacing the link itself would leave a regular file here and the old "a" in the real one.
    EXPECT_TRUE(QFileInfo(path("link.cfg")).isSymLink());
    struct stat st {};
    ASSERT_EQ(::stat(QFile::encodeName(real).constData(), &st), 0);
    // The mask drops the file type bits that st_mode also carries.
    EXPECT_EQ(st.st_mode & 0777, 0600u);
}

}  // namespace

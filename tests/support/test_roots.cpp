/*
 * Builds the folders and engine configurations that tests run on. The file helpers put text or
 * whole fixture folders below the temporary roots, and the make_ methods turn config() into an
 * engine that uses them. Engines made from one TestRoots share its user folder.
 */
#include "support/test_roots.h"

#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>

namespace {
QString write_under(const QString& root, const QString& relative, const QByteArray& text) {
    const QString path = root + QChar(u'/') + relative;
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    // A failed open is silent: the path comes back all the same, so a caller notices only when it
    // reads the file.
    if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) file.write(text);
    return path;
}
}  // namespace

TestRoots::TestRoots() = default;

QString TestRoots::write_packaged(const QString& relative, const QByteArray& text) const {
    return write_under(packaged(), relative, text);
}

QString TestRoots::write_user(const QString& relative, const QByteArray& text) const {
    return write_under(user(), relative, text);
}

void TestRoots::copy_fixture(const QString& fixture) const {
    const QString from = fixture_path(fixture);
    QDirIterator it(from, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString src = it.next();
        const QString rel = QDir(from).relativeFilePath(src);
        const QString dst = packaged() + QChar(u'/') + rel;
        QDir().mkpath(QFileInfo(dst).absolutePath());
        // QFile::copy refuses to overwrite, so a file from an earlier fixture has to go first.
        QFile::remove(dst);
        QFile::copy(src, dst);
    }
}

void TestRoots::touch(const QString& path, int seconds_later) {
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite)) return;
    // The shift starts from the file's own time, so repeated calls add up: two calls with 5 move
    // it 10 seconds.
    const QDateTime now = QFileInfo(path).lastModified();
    file.setFileTime(now.addSecs(seconds_later), QFileDevice::FileModificationTime);
}

EngineConfig TestRoots::config() const {
    EngineConfig c;
    c.packaged_root = packaged();
    c.user_root = user();
    c.clock_mode = Clock::Mode::Manual;
    c.load_autosave = false;
    return c;
}

std::unique_ptr<Engine> TestRoots::make_engine(bool load_autosave) const {
    EngineConfig c = config();
    c.load_autosave = load_autosave;
    return std::make_unique<Engine>(c);
}

std::unique_ptr<Engine> TestRoots::make_sample_engine() const {
    EngineConfig c = config();
    // Only the packaged root is replaced; the user root stays temporary, apart from the source
    // tree.
    c.packaged_root = QStringLiteral(PHONE_STORY_SOURCE_ROOT);
    return std::make_unique<Engine>(c);
}

QString fixture_path(const QString& relative) {
    return QStringLiteral(PHONE_STORY_FIXTURES) + QChar(u'/') + relative;
}

#pragma once

#include "engine/engine.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A packaged root and a per-user root in temporary folders, with helpers to write files,
// and an engine on a manual clock built over them.
class TestRoots {
public:
    TestRoots();
    QString packaged() const { return _packaged.path(); }
    QString user() const { return _user.path(); }

    // Writes text under the packaged or the per-user root (folders created).
    QString write_packaged(const QString& relative, const QByteArray& text) const;
    QString write_user(const QString& relative, const QByteArray& text) const;
    // Copies a folder under tests/fixtures into the packaged root.
    void copy_fixture(const QString& fixture) const;
    // Moves a file's modification time by seconds (instead of sleeping).
    static void touch(const QString& path, int seconds_later);

    EngineConfig config() const;
    // A fresh engine over these roots on a manual clock (not started).
    std::unique_ptr<Engine> make_engine(bool load_autosave = false) const;
    // The same over the repository's sample story (data/ and assets/) instead of the
    // temporary packaged root.
    std::unique_ptr<Engine> make_sample_engine() const;

private:
    QTemporaryDir _packaged;
    QTemporaryDir _user;
};

// Path of a file under tests/fixtures.
QString fixture_path(const QString& relative);

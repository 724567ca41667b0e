/*
 * Wraps an owned StoreSession and passes each call through unchanged, returning its result, so a
 * test can subclass this and override only the step it changes.
 */
#pragma once

#include <memory>
#include <utility>

#include "cli/tovrik-settings/run_settings.h"

// A store session that hands every step to another one, for tests that
// change one step of the system's session.
class ForwardingSession : public StoreSession {
public:
    // Takes ownership. The session must not be null, since every member dereferences it without a
    // check.
    explicit ForwardingSession(std::unique_ptr<StoreSession> session) : session_(std::move(session))
    {
    }
    QString location() const override { return session_->location(); }
    bool exists() const override { return session_->exists(); }
    Result<SettingsStore*> store() override { return session_->store(); }
    Result<void> lockForWriting() override { return session_->lockForWriting(); }
    Result<StoreBackup> backUp() override { return session_->backUp(); }
    StoreWrite lastWrite() const override { return session_->lastWrite(); }
    void removeBackup(const QString& path) override { session_->removeBackup(path); }
    void removeOldBackups() override { session_->removeOldBackups(); }
    Result<std::vector<BackupEntry>> backups() override { return session_->backups(); }
    Result<SectionImport> backupImport(const QString& backup) override
    {
        return session_->backupImport(backup);
    }

private:
    // The wrapped session, destroyed with this one.
    std::unique_ptr<StoreSession> session_;
};

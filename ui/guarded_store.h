#pragma once

#include <QCoreApplication>
#include <QString>

#include <functional>
#include <optional>
#include <string>

#include "settings/memory_settings_store.h"
#include "settings/user_settings_store.h"

class QWidget;
class UiSeams;

// The window's store. The user's own store is read and saved as usual. A
// store that is not safe to use is neither read nor saved: the window
// starts from first-start values. A store that could not be read (a
// damaged file, a text stored as something else) is read as far as it can
// be but never saved over, unless the user chooses to start afresh, and
// then only after a backup, and never without an owner key: one read
// exactly stays, else the key the user sets is saved with the rest. Until
// then every save stays in memory.
class GuardedStore : public SettingsStore {
    Q_DECLARE_TR_FUNCTIONS(GuardedStore)

public:
    explicit GuardedStore(UserSettingsStore& store);

    std::optional<std::u16string> readText(std::u16string_view name) const override;
    std::optional<std::int32_t> readInt(std::u16string_view name) const override;
    void writeText(std::u16string_view name, std::u16string_view value) override;
    void writeInt(std::u16string_view name, std::int32_t value) override;
    bool flush() override;
    // Only a store that is saved is read again.
    bool reread() override;

    // False while saves stay in memory.
    bool saving() const { return saving_; }
    // Whether starting afresh is on offer: the store could not be read, and
    // is not saved yet.
    bool canStartAfresh() const;

    struct Afresh {
        QString backup;       // the backup's path (empty when there was nothing to keep)
        bool keyKept = false; // false: nothing saved until an owner key is set
    };
    // Backs the store up. Where its owner key was read exactly, then saves
    // the window's last saved values over it, and every later save too; the
    // key stays as it was. Otherwise nothing is saved until the user sets a
    // key (saveAfreshWithKey): an empty or guessed key never replaces the
    // one in the backup. An error when the backup or the save failed, and
    // the store is then left as it was.
    Result<Afresh> startAfresh();
    // Started afresh, and waiting for the owner key to save with the rest.
    bool awaitingOwnerKey() const { return awaitingKey_; }
    // Saves the window's last saved values and the key over the store, and
    // every later save too. An error when the save failed, and the store is
    // then left as it was.
    Result<void> saveAfreshWithKey(std::u16string_view key);
    // The backup that starting afresh made.
    const QString& afreshBackup() const { return backup_; }

    UserSettingsStore& store() { return store_; }

private:
    // Writes what the window saved meanwhile, and the key if given, over
    // the store, which is saved from then on.
    Result<void> saveHeld(const std::u16string* key);

    UserSettingsStore& store_;
    MemorySettingsStore held_; // the saves made while the store is not saved
    bool saving_;
    bool awaitingKey_ = false;
    QString backup_;
};

// Tells the user, over the window, that its settings are not saved, naming
// the store and why. For a store that could not be read it offers to start
// afresh, and says where the backup went, or why nothing changed; where the
// owner key could not be read, it says that the backup holds it and calls
// askOwnerKey, whose key is saved with the rest.
void warnAboutUnsavedStore(QWidget* owner, UiSeams& seams, GuardedStore& store,
                           const std::function<void()>& askOwnerKey);

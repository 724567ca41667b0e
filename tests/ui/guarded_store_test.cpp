#include "ui/guarded_store.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include "tests/support/config_home.h"
#include "tests/support/folder_sync_failure.h"
#include "tests/support/window_store.h"
#include "tests/ui/fake_seams.h"
#include "ui/owner_key_dlg.h"
#include "ui/owner_key_store.h"
#include "ui/system_menu.h"
#include "ui/veldra_dlg.h"

namespace {

// The window on its store in a configuration folder of the test's own.
class GuardedStoreTest : public ::testing::Test {
protected:
    QString storeFile() const { return storeFileIn(configHome_); }

    void putFile(const QByteArray& bytes) const
    {
        ASSERT_TRUE(QDir().mkpath(storeFolderIn(configHome_)));
        QFile file(storeFile());
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(bytes);
    }
    QByteArray bytesOf(const QString& path) const
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    QStringList backups() const
    {
        return QDir(storeFolderIn(configHome_))
            .entryList({StoreFileName + QStringLiteral(".*.bak")}, QDir::Files);
    }
    // Starts the window as the program does, shows its store warning (where
    // the window asks for the owner key, keyScript answers), and generates
    // once.
    void runWindow(GuardedStore& store, FakeSeams::ModalScript keyScript = {})
    {
        CVeldraDlg window(store, seams_, store.store().location());
        WindowOwnerKeyStore keys = keysOf(store);
        window.setOwnerKeyStore(keys);
        window.show();
        if (keyScript)
            seams_.modalScripts.push_back(keyScript);
        warnAboutUnsavedStore(&window, seams_, store,
                              [&window] { window.onSysCommand(OwnerKeyCommandId); });
        seams_.modalScripts.clear();
        QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("generateButton")),
                          Qt::LeftButton);
    }

    // The owner key as the window sets it in its store.
    static WindowOwnerKeyStore keysOf(GuardedStore& window)
    {
        return WindowOwnerKeyStore(window, StoreIdentity::ofWindow());
    }

    QTemporaryDir dir_;
    QString configHome_ = dir_.path() + QStringLiteral("/config");
    ScopedConfigHome scopedHome_{configHome_};
    FakeSeams seams_;
};

TEST_F(GuardedStoreTest, AStoreThatCannotBeReadIsNeverSavedOverUnlessTheUserChooses)
{
    const QByteArray damaged = "[setting102]\nuser%20name=Mine\nunique%20key=@ByteArray(k)\n";
    putFile(damaged);
    UserSettingsStore real = windowStore();
    GuardedStore store(real);
    ASSERT_FALSE(store.saving());

    // The user keeps the file: the start-up save, a generation and every
    // later save leave it alone. What could be read is shown.
    runWindow(store);
    EXPECT_EQ(bytesOf(storeFile()), damaged);
    EXPECT_TRUE(backups().isEmpty());
    ASSERT_FALSE(seams_.messages.empty());
    const FakeSeams::Message& asked = seams_.messages.front();
    EXPECT_EQ(asked.kind, QStringLiteral("confirm"));
    EXPECT_NE(asked.text.indexOf(storeFile()), -1) << asked.text.toStdString();
    EXPECT_NE(asked.text.indexOf(QStringLiteral("'unique key'")), -1);
    EXPECT_EQ(store.readText(u"user name"), u"Mine");
}

// "Back up and save" keeps the store as a backup first, and never writes an
// empty or guessed key: a key read exactly stays; otherwise the window says
// that the backup holds the key and asks for one, and saves nothing until
// one is set.
TEST_F(GuardedStoreTest, BackUpAndSaveNeverLeavesTheStoreWithoutItsKey)
{
    struct Case {
        const char* what;
        QByteArray damaged;
        std::optional<QString> typedKey; // nothing: the user cancels the key's dialog
        std::u16string storedKey;        // the key stored afterwards; empty: the file unchanged
    };
    const Case cases[] = {
        {"a key that is no text", "[setting102]\nuser%20name=Mine\nunique%20key=@ByteArray(k)\n",
         QStringLiteral("a new key for the store"), u"a new key for the store"},
        {"a damaged line elsewhere",
         "[setting102]\nunique%20key=mine\noops a line without equals\n",
         QStringLiteral("a new key for the store"), u"a new key for the store"},
        {"a damaged line, the key's dialog cancelled",
         "[setting102]\nunique%20key=mine\noops a line without equals\n", std::nullopt, u""},
        {"the key read exactly, a seed that is no text",
         "[setting102]\nuser%20name=Mine\nunique%20key=mine\nseed1=@ByteArray(x)\n", std::nullopt,
         u"mine"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        for (const QString& backup : backups())
            QFile::remove(storeFolderIn(configHome_) + u'/' + backup);
        putFile(c.damaged);
        seams_.messages.clear();
        seams_.modalRuns = 0;
        seams_.confirmAnswer = true;
        UserSettingsStore real = windowStore();
        GuardedStore store(real);
        ASSERT_FALSE(store.saving());
        runWindow(store, [&c](QDialog& opened) {
            auto& asked = dynamic_cast<COwnerKeyDlg&>(opened);
            if (!c.typedKey)
                return int(QDialog::Rejected);
            asked.keyEdit->setText(*c.typedKey);
            asked.repeatEdit->setText(*c.typedKey);
            asked.accept();
            return asked.result();
        });

        // The file as it was is the backup, whatever follows.
        ASSERT_EQ(backups().size(), 1);
        const QString backup = storeFolderIn(configHome_) + u'/' + backups().front();
        EXPECT_EQ(bytesOf(backup), c.damaged);
        ASSERT_GE(seams_.messages.size(), 2u);
        EXPECT_NE(seams_.messages[1].text.indexOf(backup), -1);
        const bool keyKept = c.storedKey == u"mine";
        EXPECT_EQ(seams_.modalRuns, keyKept ? 0 : 1);
        EXPECT_EQ(store.saving(), !c.storedKey.empty());
        if (c.storedKey.empty()) {
            EXPECT_EQ(bytesOf(storeFile()), c.damaged);
            continue;
        }
        const UserSettingsStore reread = windowStore();
        EXPECT_EQ(reread.access(), StoreAccess::Ours) << reread.problem().toStdString();
        EXPECT_EQ(reread.readText(u"unique key"), c.storedKey);
        EXPECT_EQ(reread.readText(u"seed1"), u"TANE");
        if (c.damaged.contains("Mine")) {
            EXPECT_EQ(reread.readText(u"user name"), u"Mine");
        }
    }
}

TEST_F(GuardedStoreTest, AStoreThatIsNotSafeIsNeitherReadNorOffered)
{
    // A FIFO where the file belongs: never read, never written.
    ASSERT_TRUE(QDir().mkpath(storeFolderIn(configHome_)));
    ASSERT_EQ(::mkfifo(QFile::encodeName(storeFile()).constData(), 0600), 0);
    UserSettingsStore real = windowStore();
    GuardedStore store(real);
    seams_.confirmAnswer = true;
    runWindow(store);
    EXPECT_FALSE(store.saving());
    ASSERT_EQ(seams_.messages.size(), 1u);
    EXPECT_EQ(seams_.messages.front().kind, QStringLiteral("warning"));
    EXPECT_NE(seams_.messages.front().text.indexOf(storeFile()), -1);
    EXPECT_TRUE(backups().isEmpty());
}

// The key set from the window reaches the user's file as set-owner-key
// writes it: after a backup, alone, and never over a key set meanwhile.
TEST_F(GuardedStoreTest, TheOwnerKeyIsWrittenAloneAfterABackupAndNeverOverANewerKey)
{
    const QByteArray first = "[setting102]\nuser%20name=Mine\nunique%20key=old\nlength=20\n";
    putFile(first);
    UserSettingsStore real = windowStore();
    GuardedStore window(real);
    ASSERT_TRUE(window.saving());
    WindowOwnerKeyStore keys = keysOf(window);

    const OwnerKeyChange written = keys.replaceKey(u"old", u"new");
    ASSERT_EQ(written.status, OwnerKeyChange::Status::Written) << written.detail.toStdString();
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(written.detail, storeFolderIn(configHome_) + u'/' + backups().front());
    EXPECT_EQ(bytesOf(written.detail), first);
    const UserSettingsStore after = windowStore();
    EXPECT_EQ(after.readText(u"unique key"), u"new");
    EXPECT_EQ(after.readText(u"user name"), u"Mine");
    EXPECT_EQ(after.readInt(u"length"), 20);
    EXPECT_EQ(QFile(storeFile()).permissions() & (QFile::ReadGroup | QFile::ReadOther), 0);

    // Another program sets its own key; the window, still knowing "new",
    // leaves it and learns it.
    putFile("[setting102]\nuser%20name=Mine\nunique%20key=theirs\n");
    const OwnerKeyChange kept = keys.replaceKey(u"new", u"mine");
    EXPECT_EQ(kept.status, OwnerKeyChange::Status::ChangedMeanwhile);
    EXPECT_EQ(kept.storedKey, u"theirs");
    EXPECT_EQ(windowStore().readText(u"unique key"), u"theirs");
    EXPECT_EQ(backups().size(), 1);
}

// A folder that cannot be synced after the rename: the store holds the new
// key, which the window takes, and the backup of the old one stays.
TEST_F(GuardedStoreTest, AKeyWrittenButNotSyncedIsToldAndKeepsItsBackup)
{
    const QByteArray first = "[setting102]\nunique%20key=old\n";
    putFile(first);
    UserSettingsStore real = windowStore();
    GuardedStore window(real);
    WindowOwnerKeyStore keys = keysOf(window);
    OwnerKeyChange change;
    {
        const FailingFolderSync failing;
        change = keys.replaceKey(u"old", u"new");
    }
    EXPECT_EQ(change.status, OwnerKeyChange::Status::NotDurable) << change.detail.toStdString();
    EXPECT_EQ(change.storedKey, u"new");
    EXPECT_NE(change.detail.indexOf(QStringLiteral("could not be synced")), -1);
    EXPECT_EQ(windowStore().readText(u"unique key"), u"new");
    ASSERT_EQ(backups().size(), 1);
    EXPECT_EQ(bytesOf(storeFolderIn(configHome_) + u'/' + backups().front()), first);
    EXPECT_NE(change.detail.indexOf(backups().front()), -1);
}

TEST_F(GuardedStoreTest, AStoreTheWindowDoesNotSaveGetsNoKeyEither)
{
    const QByteArray damaged = "[setting102]\nunique%20key=@ByteArray(k)\n";
    putFile(damaged);
    UserSettingsStore real = windowStore();
    GuardedStore window(real);
    ASSERT_FALSE(window.saving());
    WindowOwnerKeyStore keys = keysOf(window);
    EXPECT_EQ(keys.replaceKey(u"", u"new").status, OwnerKeyChange::Status::Failed);
    EXPECT_EQ(bytesOf(storeFile()), damaged);
    EXPECT_TRUE(backups().isEmpty());
}

} // namespace

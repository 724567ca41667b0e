// Two windows on one store of the user's own (the INI file on Linux, the
// registry on Windows), as two starts of the program have them: each saves
// only what it changed, so that a key or a set that the other window or
// another program set survives its saves and its end.
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

#include "settings/backup_folder.h"
#include "settings/user_settings_store.h"
#include "tests/support/config_home.h"
#include "tests/ui/fake_seams.h"
#include "text/qt_text.h"
#include "ui/add_set_dlg.h"
#include "ui/guarded_store.h"
#include "ui/owner_key_dlg.h"
#include "ui/owner_key_store.h"
#include "ui/system_menu.h"
#include "ui/veldra_dlg.h"

#ifdef Q_OS_WIN
#include "platform/windows_api.h"
#endif

namespace {

const std::u16string KeyName(u"unique key");
// Random words apart by spaces: strong enough that nothing is asked.
const QString FirstKey = QStringLiteral("feast capillary city hazard watch able");
const QString SecondKey = QStringLiteral("orbit velvet tundra sample crisp lantern");

// One start of the window, wired as the program wires it.
struct Window {
    Window(const StoreIdentity& identity, FakeSeams& seams)
        : real(identity), guarded(real), keys(guarded, identity),
          dialog(guarded, seams, real.location())
    {
        dialog.setOwnerKeyStore(keys);
        if (guarded.saving())
            dialog.askForAnEmptyOwnerKey();
        dialog.show();
        QCoreApplication::processEvents(); // the key asked at the start, if any
    }

    void generate() { dialog.findChild<QPushButton*>(QStringLiteral("generateButton"))->click(); }
    QString firstPassword() const
    {
        return dialog.findChild<QLineEdit*>(QStringLiteral("resultEdit1"))->text();
    }
    void selectSet(int index)
    {
        auto* combo = dialog.findChild<QComboBox*>(QStringLiteral("setCombo"));
        combo->setCurrentIndex(index);
        emit combo->activated(index);
    }
    void end() { QTest::keyClick(&dialog, Qt::Key_Escape); }

    UserSettingsStore real;
    GuardedStore guarded;
    WindowOwnerKeyStore keys;
    CVeldraDlg dialog;
};

class TwoWindowsTest : public testing::Test {
protected:
    TwoWindowsTest()
    {
#ifdef Q_OS_WIN
        deleteProgramKey();
        if (const Result<QString> folder = privateBackupFolder(identity_.organization))
            backupsBefore_ = QDir(*folder).entryList(QDir::Files);
#endif
    }
    ~TwoWindowsTest() override
    {
#ifdef Q_OS_WIN
        deleteProgramKey();
        // The backups that the windows' key changes made.
        if (const Result<QString> folder = privateBackupFolder(identity_.organization))
            for (const QString& name : QDir(*folder).entryList(QDir::Files))
                if (!backupsBefore_.contains(name))
                    QFile::remove(*folder + u'/' + name);
#endif
    }

    std::unique_ptr<Window> open(FakeSeams& seams)
    {
        return std::make_unique<Window>(identity_, seams);
    }
    // The store as a program started now reads it.
    UserSettingsStore stored() const
    {
        return UserSettingsStore(identity_);
    }
    // Another program's change, as tovrik-settings makes it: one value
    // written alone.
    void storeText(std::u16string_view name, std::u16string_view value) const
    {
        UserSettingsStore other(identity_);
        other.writeText(name, value);
        ASSERT_TRUE(other.flush());
    }

    // The key set in a window's own dialog.
    static void setKeyIn(FakeSeams& seams, Window& window, const QString& key)
    {
        seams.modalScripts.push_back([key](QDialog& opened) {
            auto& asked = dynamic_cast<COwnerKeyDlg&>(opened);
            asked.keyEdit->setText(key);
            asked.repeatEdit->setText(key);
            asked.accept();
            return asked.result();
        });
        window.dialog.onSysCommand(OwnerKeyCommandId);
    }
    static void addSetIn(FakeSeams& seams, Window& window, const QString& name)
    {
        seams.modalScripts.push_back([name](QDialog& opened) {
            auto& add = dynamic_cast<DLGaddset&>(opened);
            add.nameEdit->setText(name);
            add.accept();
            return add.result();
        });
        window.selectSet(window.dialog.model().sets.setCount);
    }

#ifdef Q_OS_WIN
    void deleteProgramKey() const
    {
        RegDeleteTreeW(HKEY_CURRENT_USER, identity_.programKeyPath().toStdWString().c_str());
    }
    QStringList backupsBefore_;
#endif

    QTemporaryDir dir_;
    ScopedConfigHome home_{dir_.path()};
    const StoreIdentity identity_ = StoreIdentity::ofWindow(
        QStringLiteral("tovrik-two-windows-%1").arg(QCoreApplication::applicationPid()));
    FakeSeams seamsA_, seamsB_;
};

// A key set in window A, or by another program, while window B runs: B's
// generation, set change and end leave it, and B's passwords use it from
// its next generation on, with one word to say so.
TEST_F(TwoWindowsTest, AKeySetElsewhereSurvivesTheOtherWindow)
{
    enum class By { OtherWindowsDialog, AnotherProgram };
    enum class Then { Generation, SetChange, End };
    for (const By by : {By::OtherWindowsDialog, By::AnotherProgram}) {
        for (const Then then : {Then::Generation, Then::SetChange, Then::End}) {
            SCOPED_TRACE(testing::Message() << "by " << int(by) << ", then " << int(then));
            storeText(KeyName, fromQ(FirstKey));
            FakeSeams seamsA, seamsB;
            seamsA.confirmAnswer = true; // a key below the advised strength, if so estimated
            std::unique_ptr<Window> a = open(seamsA);
            std::unique_ptr<Window> b = open(seamsB);
            b->generate();
            const QString withFirstKey = b->firstPassword();
            ASSERT_EQ(seamsA.modalRuns + seamsB.modalRuns, 0); // a key was set: nothing asked

            if (by == By::OtherWindowsDialog)
                setKeyIn(seamsA, *a, SecondKey);
            else
                storeText(KeyName, fromQ(SecondKey));
            ASSERT_EQ(stored().readText(KeyName), fromQ(SecondKey));

            switch (then) {
            case Then::Generation: b->generate(); break;
            case Then::SetChange:
                addSetIn(seamsB, *b, QStringLiteral("web %1").arg(int(by)));
                break;
            case Then::End: b->end(); break;
            }
            EXPECT_EQ(stored().readText(KeyName), fromQ(SecondKey));
            if (then != Then::End) {
                // Taken, and said once.
                EXPECT_EQ(b->dialog.model().ownerKey, fromQ(SecondKey));
                ASSERT_EQ(seamsB.messages.size(), 1u);
                b->generate();
                EXPECT_EQ(seamsB.messages.size(), 1u);
                EXPECT_NE(b->firstPassword(), withFirstKey);
                b->selectSet(0);
                b->end();
                EXPECT_EQ(stored().readText(KeyName), fromQ(SecondKey));
            }
            a->end();
            EXPECT_EQ(stored().readText(KeyName), fromQ(SecondKey));
        }
    }
}

// A set added in one window survives the generation of a window started
// before it; the set change of the other window then writes its own table.
TEST_F(TwoWindowsTest, ASetAddedInOneWindowSurvivesTheOthersGeneration)
{
    storeText(KeyName, fromQ(FirstKey));
    std::unique_ptr<Window> a = open(seamsA_);
    std::unique_ptr<Window> b = open(seamsB_);
    addSetIn(seamsA_, *a, QStringLiteral("web"));
    b->generate();
    b->end();
    const UserSettingsStore after = stored();
    EXPECT_EQ(after.readInt(u"mojisetmax"), 2);
    EXPECT_EQ(after.readText(u"MS02_name"), u"web");
    EXPECT_EQ(after.readInt(u"mojisetsel"), 1);
    EXPECT_TRUE(seamsB_.messages.empty());
}

// Two first starts at once: both ask for the key. The key set in one is
// never replaced by the empty one of the other, which takes it instead.
TEST_F(TwoWindowsTest, TwoFirstStartsAskAndTheKeySetInOneIsKept)
{
    seamsA_.confirmAnswer = true;
    seamsB_.modalScripts.push_back([](QDialog&) { return int(QDialog::Rejected); });
    std::unique_ptr<Window> a = open(seamsA_);
    std::unique_ptr<Window> b = open(seamsB_);
    EXPECT_EQ(seamsB_.modalRuns, 1);
    EXPECT_EQ(seamsA_.modalRuns, 1);
    setKeyIn(seamsA_, *a, FirstKey);
    EXPECT_EQ(stored().readText(KeyName), fromQ(FirstKey));
    b->generate();
    addSetIn(seamsB_, *b, QStringLiteral("web"));
    b->end();
    EXPECT_EQ(stored().readText(KeyName), fromQ(FirstKey));
    EXPECT_EQ(b->dialog.model().ownerKey, fromQ(FirstKey));
    EXPECT_EQ(seamsB_.messages.size(), 1u);
}

} // namespace

// The owner key set in the window: the dialog's paths, what reaches the
// store, the first start, and the hints while the key is empty.
#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>

#include "engine/key_fingerprint.h"
#include "settings/key_strength.h"
#include "tests/ui/window_fixture.h"
#include "text/control_characters.h"
#include "text/qt_text.h"
#include "ui/about_dlg.h"
#include "ui/owner_key_dlg.h"
#include "ui/system_menu.h"

namespace {

const std::u16string KeyName(u"unique key");
// Random words apart by spaces: strong enough that nothing is asked.
const QString StrongKey = QStringLiteral("feast capillary city hazard watch able");

// The first password of owner "テスト" and seed "TANE" with the default list
// at length 10 and StrongKey, from the independent reference generator
// (tests/engine); without the key it would be "2F=AoJq<hm".
const QString FirstWithStrongKey = QStringLiteral("LNh/sRxnSA");

class OwnerKeyTest : public WindowTest {
protected:
    // Opens the owner key's dialog from the window menu; the script acts in it.
    void setKeyFromMenu(CVeldraDlg& d, std::function<int(COwnerKeyDlg&)> script)
    {
        seams.modalScripts.push_back(
            [script](QDialog& opened) { return script(dynamic_cast<COwnerKeyDlg&>(opened)); });
        d.onSysCommand(OwnerKeyCommandId);
    }

    // Types the key twice as a user would, and presses Enter.
    // Typed; a key with a control character, which no key types, pasted.
    static void enter(QLineEdit* edit, const QString& text)
    {
        if (holdsControlCharacters(fromQ(text))) {
            QGuiApplication::clipboard()->setText(text);
            QTest::keySequence(edit, QKeySequence::Paste);
        } else {
            QTest::keyClicks(edit, text);
        }
    }

    static int typeTwice(COwnerKeyDlg& key, const QString& first, const QString& second)
    {
        enter(key.keyEdit, first);
        enter(key.repeatEdit, second);
        QTest::keyClick(key.repeatEdit, Qt::Key_Return);
        return key.result();
    }
};

TEST_F(OwnerKeyTest, AKeyTypedTwiceIsStoredAloneAndMakesThePasswords)
{
    store.writeText(u"user name", u"テスト");
    store.writeText(KeyName, u"");
    CVeldraDlg& d = start();
    store.clearWrites();
    setKeyFromMenu(d, [](COwnerKeyDlg& key) {
        EXPECT_EQ(key.windowTitle(), QStringLiteral("所有者キーの設定"));
        EXPECT_EQ(key.focusWidget(), key.keyEdit);
        EXPECT_EQ(key.keyEdit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(key.repeatEdit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(key.keyEdit->accessibleName(), QStringLiteral("所有者キー"));
        EXPECT_EQ(key.repeatEdit->accessibleName(), QStringLiteral("所有者キーの確認"));
        const int result = typeTwice(key, StrongKey, StrongKey);
        if (estimatedKeyBits(u"x", u"")) // a build with an estimator shows the strength
            EXPECT_TRUE(key.strengthLabel->text().startsWith(QStringLiteral("強さ: 約 ")));
        else
            EXPECT_TRUE(key.strengthLabel->isHidden());
        return result;
    });

    // Only the key was written, at once; the window's passwords use it.
    ASSERT_EQ(store.writes().size(), 1u);
    EXPECT_EQ(store.writes()[0].name, KeyName);
    EXPECT_EQ(text(KeyName), fromQ(StrongKey));
    EXPECT_TRUE(seams.messages.empty());
    Controls(d).generateButton->click();
    EXPECT_EQ(Controls(d).resultEdits[0]->text(), FirstWithStrongKey);
}

TEST_F(OwnerKeyTest, ARefusedEntryKeepsTheDialogOpenAndTheStoreAsItWas)
{
    struct Case {
        const char* what;
        QString first, second;
        bool confirmWeak;
        const char* message; // the kind of box shown
        bool set;
    };
    const Case cases[] = {
        {"empty", {}, {}, false, "warning", false},
        {"mismatch", StrongKey, StrongKey + u'x', false, "warning", false},
        // A tab pasted with the key would change every password unseen.
        {"control character", StrongKey + u'\t', StrongKey + u'\t', false, "warning", false},
        {"weak, declined", QStringLiteral("password1"), QStringLiteral("password1"), false,
         "confirm", false},
        {"weak, confirmed", QStringLiteral("password1"), QStringLiteral("password1"), true,
         "confirm", true},
    };
    const bool estimated = estimatedKeyBits(u"x", u"").has_value();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const bool weak = std::string_view(c.message) == "confirm";
        if (weak && !estimated)
            continue; // a build without an estimator asks nothing
        store = MemorySettingsStore();
        store.writeText(KeyName, u"old");
        seams.messages.clear();
        seams.confirmAnswer = c.confirmWeak;
        CVeldraDlg& d = start();
        bool stillOpen = false;
        setKeyFromMenu(d, [&](COwnerKeyDlg& key) {
            const int result = typeTwice(key, c.first, c.second);
            stillOpen = key.isVisible();
            return result;
        });
        ASSERT_EQ(seams.messages.size(), 1u);
        EXPECT_EQ(seams.messages[0].kind, QString::fromLatin1(c.message));
        EXPECT_EQ(stillOpen, !c.set);
        EXPECT_EQ(text(KeyName), c.set ? fromQ(c.first) : u"old");
        EXPECT_EQ(d.model().ownerKey, text(KeyName));
        if (weak) { // its strength against the advice
            EXPECT_NE(seams.messages[0].text.indexOf(QString::number(AdvisedKeyBits)), -1);
        }
    }
}

TEST_F(OwnerKeyTest, CancelAndEscapeChangeNothing)
{
    store.writeText(KeyName, u"old");
    CVeldraDlg& d = start();
    store.clearWrites();
    setKeyFromMenu(d, [](COwnerKeyDlg& key) {
        QTest::keyClicks(key.keyEdit, StrongKey);
        QTest::keyClicks(key.repeatEdit, StrongKey);
        QTest::keyClick(key.repeatEdit, Qt::Key_Escape);
        EXPECT_FALSE(key.isVisible());
        return key.result();
    });
    EXPECT_TRUE(store.writes().empty());
    EXPECT_EQ(d.model().ownerKey, u"old");
}

TEST_F(OwnerKeyTest, AKeySetMeanwhileByAnotherProgramIsKeptAndUsed)
{
    store.writeText(KeyName, u"old");
    CVeldraDlg& d = start();
    store.writeText(KeyName, u"theirs"); // tovrik-settings, say, after the window read it
    setKeyFromMenu(d, [](COwnerKeyDlg& key) { return typeTwice(key, StrongKey, StrongKey); });
    EXPECT_EQ(text(KeyName), u"theirs");
    EXPECT_EQ(d.model().ownerKey, u"theirs"); // the next save does not undo it
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].kind, QStringLiteral("warning"));
}

// The fingerprints of the key in use and of the typed one, as shown and as
// a screen reader says them; keys that give the same passwords share one.
TEST_F(OwnerKeyTest, FingerprintsOfTheCurrentAndTheTypedKey)
{
    store.writeText(KeyName, u"correct horse battery staple");
    CVeldraDlg& d = start();
    setKeyFromMenu(d, [](COwnerKeyDlg& key) {
        EXPECT_TRUE(key.currentLabel->isVisibleTo(&key));
        EXPECT_EQ(key.currentLabel->text(), QStringLiteral("今のキーの指紋: 532-335"));
        EXPECT_EQ(key.currentLabel->accessibleName(), QStringLiteral("今のキーの指紋 5 3 2 3 3 5"));
        EXPECT_EQ(key.fingerprintLabel->text(), QString());
        const std::pair<QString, QString> typed[] = {
            {QStringLiteral("BDF"), QStringLiteral("709-269")},
            {QStringLiteral("あいう"), QStringLiteral("709-269")},
            {QStringLiteral("a"), QStringLiteral("788-022")},
        };
        for (const auto& [text, code] : typed) {
            key.keyEdit->clear();
            // What QTest cannot type arrives as from an input method.
            if (text.front().unicode() < 0x80)
                enter(key.keyEdit, text);
            else
                key.keyEdit->insert(text);
            EXPECT_EQ(key.fingerprintLabel->text(), QStringLiteral("キーの指紋: ") + code);
            EXPECT_TRUE(key.keyEdit->accessibleDescription().endsWith(
                QStringLiteral("キーの指紋 ") + toQ(spokenFingerprint(fromQ(code)))))
                << key.keyEdit->accessibleDescription().toStdString();
        }
        key.keyEdit->clear();
        EXPECT_EQ(key.fingerprintLabel->text(), QString());
        return int(QDialog::Rejected);
    });
    // No key yet: nothing to compare with.
    store = MemorySettingsStore();
    CVeldraDlg& first = start();
    setKeyFromMenu(first, [](COwnerKeyDlg& key) {
        EXPECT_FALSE(key.currentLabel->isVisibleTo(&key));
        return int(QDialog::Rejected);
    });
}

// "キーを作る" fills both entries with a key shown as it is; the key is
// stored only once the user says it is written down.
TEST_F(OwnerKeyTest, AMadeKeyIsStoredOnlyOnceWrittenDown)
{
    const QString made = QStringLiteral("2345-6789-abcd-efgh-ijkm");
    store.writeText(KeyName, u"old");
    CVeldraDlg& d = start();
    store.clearWrites();
    for (const bool writtenDown : {false, true}) {
        SCOPED_TRACE(writtenDown);
        seams.messages.clear();
        seams.confirmAnswer = writtenDown;
        bool stillOpen = false;
        setKeyFromMenu(d, [&](COwnerKeyDlg& key) {
            EXPECT_EQ(key.generateButton->text(), QStringLiteral("キーを作る(&G)"));
            EXPECT_FALSE(key.writeDownLabel->isVisibleTo(&key));
            key.generateButton->click();
            EXPECT_EQ(key.keyEdit->text(), made);
            EXPECT_EQ(key.repeatEdit->text(), made);
            EXPECT_EQ(key.keyEdit->echoMode(), QLineEdit::Normal);
            EXPECT_EQ(key.repeatEdit->echoMode(), QLineEdit::Normal);
            EXPECT_TRUE(key.writeDownLabel->isVisibleTo(&key));
            EXPECT_EQ(key.fingerprintLabel->text(), QStringLiteral("キーの指紋: 124-604"));
            EXPECT_EQ(key.focusWidget(), key.keyEdit);
            QTest::keyClick(key.keyEdit, Qt::Key_Return);
            stillOpen = key.isVisible();
            return key.result();
        });
        // One question, whether it is written down; none on its strength.
        ASSERT_EQ(seams.messages.size(), 1u);
        EXPECT_EQ(seams.messages[0].kind, QStringLiteral("confirm"));
        EXPECT_EQ(seams.messages[0].caption, QStringLiteral("書き留めた(&W)"));
        EXPECT_EQ(seams.messages[0].text.indexOf(made), -1);
        EXPECT_EQ(stillOpen, !writtenDown);
        EXPECT_EQ(text(KeyName), writtenDown ? fromQ(made) : u"old");
    }
    EXPECT_EQ(seams.randomCalls, 2);
}

TEST_F(OwnerKeyTest, AnEditedMadeKeyIsHiddenAgainAndAFailedSourceMakesNone)
{
    store.writeText(KeyName, u"old");
    CVeldraDlg& d = start();
    setKeyFromMenu(d, [](COwnerKeyDlg& key) {
        key.generateButton->click();
        QTest::keyClick(key.keyEdit, Qt::Key_End);
        QTest::keyClicks(key.keyEdit, QStringLiteral("x"));
        EXPECT_EQ(key.keyEdit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(key.repeatEdit->echoMode(), QLineEdit::Password);
        EXPECT_EQ(key.repeatEdit->text(), QString());
        EXPECT_FALSE(key.writeDownLabel->isVisibleTo(&key));
        return int(QDialog::Rejected);
    });
    seams.randomFails = true;
    setKeyFromMenu(d, [](COwnerKeyDlg& key) {
        key.generateButton->click();
        EXPECT_EQ(key.keyEdit->text(), QString());
        EXPECT_EQ(key.keyEdit->echoMode(), QLineEdit::Password);
        return int(QDialog::Rejected);
    });
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].kind, QStringLiteral("warning"));
    EXPECT_EQ(text(KeyName), u"old");
}

bool aboutNotesAnEmptyKey(FakeSeams& seams, CVeldraDlg& d)
{
    bool noted = false;
    seams.modalScripts.push_back([&noted](QDialog& opened) {
        noted = opened.findChild<QLabel*>(QStringLiteral("emptyKeyNote")) != nullptr;
        return int(QDialog::Rejected);
    });
    d.onSysCommand(AboutCommandId);
    return noted;
}

TEST_F(OwnerKeyTest, WhileTheKeyIsEmptyTheMenuAndTheAboutBoxSaySo)
{
    CVeldraDlg& d = start();
#ifndef Q_OS_WIN
    EXPECT_TRUE(windowMenuItems(d).contains(QStringLiteral("所有者キーの設定 (&K)...（未設定）")));
#endif
    EXPECT_TRUE(aboutNotesAnEmptyKey(seams, d));
    setKeyFromMenu(d, [](COwnerKeyDlg& key) { return typeTwice(key, StrongKey, StrongKey); });
#ifndef Q_OS_WIN
    EXPECT_TRUE(windowMenuItems(d).contains(QStringLiteral("所有者キーの設定 (&K)...")));
#endif
    EXPECT_FALSE(aboutNotesAnEmptyKey(seams, d));
}

// A start while no key is set asks for it over the shown window, as the
// first start does; a cancel goes on with the empty key, which no save
// stores. A start with a key asks nothing.
TEST_F(OwnerKeyTest, AStartWithoutAKeyAsksOverTheShownWindow)
{
    struct Case {
        const char* what;
        std::optional<std::u16string> stored;
        bool asked;
    };
    const Case cases[] = {
        {"a first start", std::nullopt, true},
        {"a key stored empty", u"", true},
        {"a key", u"k", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        store = MemorySettingsStore();
        if (c.stored)
            store.writeText(KeyName, *c.stored);
        seams.modalRuns = 0;
        bool overTheWindow = false;
        seams.modalScripts.push_back([&overTheWindow](QDialog& opened) {
            auto& key = dynamic_cast<COwnerKeyDlg&>(opened);
            overTheWindow = key.parentWidget() != nullptr && key.parentWidget()->isVisible();
            key.reject();
            return key.result();
        });
        dialog = std::make_unique<CVeldraDlg>(store, seams, QStringLiteral("/tmp/store.conf"));
        dialog->askForAnEmptyOwnerKey();
        dialog->show();
        QCoreApplication::processEvents();
        EXPECT_EQ(seams.modalRuns, c.asked ? 1 : 0);
        EXPECT_EQ(overTheWindow, c.asked);
        EXPECT_EQ(text(KeyName), c.stored.value_or(u"<absent>"));
        EXPECT_TRUE(dialog->isVisible());
        seams.modalScripts.clear();
    }
}

// Another program sets the key while the window runs: the next generation
// takes it, says so once, and leaves it stored.
TEST_F(OwnerKeyTest, AKeySetElsewhereMakesTheNextPasswordsAndIsToldOnce)
{
    store.writeText(u"user name", u"テスト");
    store.writeText(KeyName, u"old");
    CVeldraDlg& d = start();
    store.writeText(KeyName, fromQ(StrongKey)); // tovrik-settings set-owner-key, say
    Controls(d).generateButton->click();
    EXPECT_EQ(Controls(d).resultEdits[0]->text(), FirstWithStrongKey);
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(seams.messages[0].kind, QStringLiteral("warning"));
    Controls(d).generateButton->click();
    EXPECT_EQ(seams.messages.size(), 1u);
    EXPECT_EQ(text(KeyName), fromQ(StrongKey));
}

} // namespace

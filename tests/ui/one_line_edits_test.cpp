/*
 * Tests the single-line edits used in the window and its dialogs: pasted, typed and input-method
 * text is cut at the first line break, number fields change full-width digits to ASCII and refuse
 * anything else, no edit caps text length, and result boxes mark what they copy or cut as secret.
 * Helpers paste through Ctrl+V or the edit's own context menu, and send raw key and input-method
 * events, so that each way text arrives is tested separately. The last test loads Qt's Japanese
 * translation and removes it again.
 */
#include <QClipboard>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDialogButtonBox>
#include <QInputMethodEvent>
#include <QMenu>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTranslator>

#include "tests/ui/window_fixture.h"
#include "ui/about_dlg.h"
#include "ui/add_set_dlg.h"
#include "ui/digits_edit.h"
#include "ui/one_line_edit.h"
#include "ui/qt_translation.h"
#include "ui/secret_clipboard.h"

namespace {

QClipboard& clipboard()
{
    return *QGuiApplication::clipboard();
}

void pasteWithKeys(QLineEdit* edit, const QString& text)
{
    // The text goes onto the real system clipboard; the paste then reads it from there.
    clipboard().setText(text);
    edit->setFocus();
    QTest::keyClick(edit, Qt::Key_V, Qt::ControlModifier);
}

// Opens the edit's own right-click menu and chooses the standard action
// whose text Qt gives as `label`.
void chooseFromMenu(QLineEdit* edit, const QString& label)
{
    // A mouse-style context-menu event makes the edit open its standard menu. That menu is a
    // popup, so it is found as the active popup widget.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(2, 2),
                            edit->mapToGlobal(QPoint(2, 2)));
    QApplication::sendEvent(edit, &event);
    auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget());
    ASSERT_NE(menu, nullptr);
    QAction* chosen = nullptr;
    for (QAction* action : menu->actions())
        if (action->text().section(u'\t', 0, 0) == label)
            chosen = action;
    ASSERT_NE(chosen, nullptr) << label.toStdString();
    chosen->trigger();
    // The menu is closed after the action has run, so that no popup stays open for the next call.
    menu->close();
}

TEST(OneLineEdit, FirstLineStopsAtEveryLineBreak)
{
    // Breaks include `\n`, `\r\n`, U+2028, U+2029, U+0085, `\v` and `\f`; tabs and spaces are
    // kept. A break at the very start leaves an empty result.
    const std::pair<QString, QString> cases[] = {
        {QStringLiteral("ab\ncd\r\nef"), QStringLiteral("ab")},
        {QStringLiteral("ab\r\ncd"), QStringLiteral("ab")},
        {QStringLiteral("\nab"), QString()},
        {QStringLiteral("a\tb c"), QStringLiteral("a\tb c")},
        {QStringLiteral("a\u2028b"), QStringLiteral("a")},
        {QStringLiteral("a\u2029b"), QStringLiteral("a")},
        {QStringLiteral("a\u0085b"), QStringLiteral("a")},
        {QStringLiteral("a\vb\fc"), QStringLiteral("a")},
        {QStringLiteral("テスト"), QStringLiteral("テスト")},
    };
    for (const auto& [text, first] : cases)
        EXPECT_EQ(OneLineEdit::firstLine(text), first) << text.toStdString();
}

// What the window shows is what it uses, stores and reports.
TEST_F(WindowTest, PastedSeedKeepsOnlyItsFirstLine)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    ui.seedTextEdit->setText(QStringLiteral("xy"));
    ui.seedTextEdit->setCursorPosition(1);
    // Only "ab" is inserted at the cursor, between x and y.
    pasteWithKeys(ui.seedTextEdit, QStringLiteral("ab\ncd\r\nef"));
    EXPECT_EQ(ui.seedTextEdit->text(), QStringLiteral("xaby"));

    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    EXPECT_EQ(text(u"seed1"), u"xaby");
    // From the independent reference generator (tests/engine).
    const Passwords expected = {
        u"hj&6H-o.Fj", u"15hLb0K!-H", u"HzKbpi2k4>", u"XvygknE3dk", u"tKWcXd-Xn4", u"uEWUWTq)e#",
        u"8Xao2Z0/Yp", u"qaPE/g7UKF", u"!poF<cbE?i", u"p!W?fi2=#B", u"oy>4sp$2SN", u"$rp%qkZ**k",
        u"jwt2@9kfs<", u"f@#jb4*-pQ", u"aZXZZHpe*w", u"Z$xGGSd4iS",
    };
    EXPECT_EQ(d.model().results, expected);
    ASSERT_EQ(seams.clipboard.size(), 1u);
    // The report also uses the first line alone, with nothing from the cut-off lines before the
    // password lines.
    EXPECT_TRUE(seams.clipboard[0].contains(QStringLiteral(": xaby\r\n生成パスワード")));
}

// An input method composes, shows its preedit, then commits; composing
// takes the selection away, as it does in a real edit.
void commitByInputMethod(QWidget* edit, const QString& text)
{
    // The first event carries only preedit text; the second commits the same text, the way a real
    // input method does.
    QInputMethodEvent composing(text, {});
    QApplication::sendEvent(edit, &composing);
    QInputMethodEvent committed;
    committed.setCommitString(text);
    QApplication::sendEvent(edit, &committed);
}

void typeCharacter(QWidget* edit, const QString& text)
{
    // A key press with key code 0 that carries only text, as a key that has no Qt key code would
    // send.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(edit, &press);
}

// The length and the seven seed numbers: no input method; full-width digits,
// however they come, are their ASCII digits; anything else is refused with
// a beep, and the edit keeps its number.
TEST_F(WindowTest, NumberFieldsTakeFullWidthDigitsAndRefuseTheRestAudibly)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    // Numeric mode enables the seed-number edits so that they accept input.
    ui.numericSeedRadio->click();
    struct Case {
        const char* name;
        std::function<void(QLineEdit*)> act;
        QString text;
        int refusals;
    };
    const Case cases[] = {
        {"committed full-width",
         [](QLineEdit* e) { commitByInputMethod(e, QStringLiteral("２０")); }, QStringLiteral("20"),
         0},
        {"committed mixed", [](QLineEdit* e) { commitByInputMethod(e, QStringLiteral("2０")); },
         QStringLiteral("20"), 0},
        {"committed kana", [](QLineEdit* e) { commitByInputMethod(e, QStringLiteral("にじゅう")); },
         QStringLiteral("10"), 1},
        {"committed digits and a letter",
         [](QLineEdit* e) { commitByInputMethod(e, QStringLiteral("２x")); }, QStringLiteral("10"),
         1},
        {"typed full-width", [](QLineEdit* e) { typeCharacter(e, QStringLiteral("７")); },
         QStringLiteral("7"), 0},
        {"typed letter", [](QLineEdit* e) { typeCharacter(e, QStringLiteral("a")); },
         QStringLiteral("10"), 1},
        {"pasted full-width", [](QLineEdit* e) { pasteWithKeys(e, QStringLiteral("３５\n")); },
         QStringLiteral("35"), 0},
        {"pasted text", [](QLineEdit* e) { pasteWithKeys(e, QStringLiteral("3 5")); },
         QStringLiteral("10"), 1},
    };
    // The length edit and the first and last seed edits must all behave alike: no input method,
    // and each must be a `DigitsEdit`.
    for (QLineEdit* edit : {ui.lengthEdit, ui.seedNumberEdits[0], ui.seedNumberEdits[6]}) {
        EXPECT_FALSE(edit->testAttribute(Qt::WA_InputMethodEnabled));
        auto* digits = qobject_cast<DigitsEdit*>(edit);
        ASSERT_NE(digits, nullptr);
        for (const Case& c : cases) {
            SCOPED_TRACE(edit->objectName().toStdString() + ": " + c.name);
            focusTo(edit);
            // Each case starts from "10" with all of it selected. Accepted input replaces it,
            // while refused input leaves "10" and emits exactly one `refused`.
            edit->setText(QStringLiteral("10"));
            edit->selectAll();
            QSignalSpy refused(digits, &DigitsEdit::refused);
            c.act(edit);
            EXPECT_EQ(edit->text(), c.text);
            EXPECT_EQ(refused.count(), c.refusals);
        }
    }

    // What was committed is what the generation uses.
    ui.lengthEdit->selectAll();
    commitByInputMethod(ui.lengthEdit, QStringLiteral("２０"));
    ui.seedNumberEdits[0]->selectAll();
    commitByInputMethod(ui.seedNumberEdits[0], QStringLiteral("１２３"));
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    EXPECT_EQ(d.model().length, 20);
    EXPECT_EQ(d.model().seedNumbers[0], 123u);
    EXPECT_EQ(ui.resultEdits[0]->text().size(), 20);
}

// No edit cuts a long text: QLineEdit's own limit is 32,767 characters.
TEST_F(WindowTest, ASeedOfAHundredThousandCharactersIsUsedWhole)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    const QString seed = QStringLiteral("0123456789").repeated(10000);
    ui.seedTextEdit->selectAll();
    pasteWithKeys(ui.seedTextEdit, seed);
    EXPECT_EQ(ui.seedTextEdit->text(), seed);
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    EXPECT_EQ(text(u"seed1").size(), 100000u);
    // tovrik-gen --no-store --owner-key "" --seed "$(printf '0123456789%.0s' $(seq 10000))"
    EXPECT_EQ(ui.resultEdits[0]->text(), QStringLiteral("fvX>H6Q%<k"));
    EXPECT_EQ(d.model().results[1], u"P6DAr7i#&/");

    // Every single-line edit in the window accepts at least 100,000 characters.
    for (QLineEdit* edit : d.findChildren<QLineEdit*>())
        EXPECT_GE(edit->maxLength(), 100000) << edit->objectName().toStdString();
}

TEST_F(WindowTest, EveryOneLineEditPastesOnlyTheFirstLine)
{
    store.writeInt(u"mode", 9265);
    CVeldraDlg& d = start();
    const Controls ui(d);
    // A seed-number edit, the length edit and a result box must all paste only the first line.
    const std::pair<QLineEdit*, QString> edits[] = {
        {ui.seedNumberEdits[2], QStringLiteral("12")},
        {ui.lengthEdit, QStringLiteral("12")},
        {ui.resultEdits[0], QStringLiteral("12")},
    };
    for (const auto& [edit, shown] : edits) {
        edit->selectAll();
        pasteWithKeys(edit, QStringLiteral("12\r\n34"));
        EXPECT_EQ(edit->text(), shown);
        // The edit's own menu pastes the same way.
        edit->selectAll();
        clipboard().setText(QStringLiteral("12\n34"));
        chooseFromMenu(edit, QLineEdit::tr("&Paste"));
        EXPECT_EQ(edit->text(), shown);
    }
    // A number pasted into a seed edit reaches the model without a generation.
    EXPECT_EQ(d.model().seedNumbers[2], 12u);

    seams.modalScripts.push_back([](QDialog& opened) {
        auto& about = dynamic_cast<CAboutDlg&>(opened);
        about.nameEdit->selectAll();
        pasteWithKeys(about.nameEdit, QStringLiteral("名前\n二行目"));
        about.accept();
        return about.result();
    });
    d.onSysCommand(0x0010);
    EXPECT_EQ(text(u"user name"), u"名前");
    EXPECT_EQ(d.windowTitle(), QStringLiteral("トヴリク (名前さん用)"));

    seams.modalScripts.push_back([](QDialog& opened) {
        auto& add = dynamic_cast<DLGaddset&>(opened);
        add.nameEdit->selectAll();
        clipboard().setText(QStringLiteral("web\r\nmail"));
        chooseFromMenu(add.nameEdit, QLineEdit::tr("&Paste"));
        add.accept();
        return add.result();
    });
    ui.setCombo->setCurrentIndex(1);
    // Choosing the add item opens the add-set dialog, whose name edit the script pastes into
    // through its menu.
    emit ui.setCombo->activated(1);
    EXPECT_EQ(text(u"MS02_name"), u"web");
}

TEST_F(WindowTest, CopiedPasswordsCarryTheSecretHint)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    QLineEdit* box = ui.resultEdits[0];
    const QString password = box->text();
    ASSERT_FALSE(password.isEmpty());

    auto expectSecret = [](const QString& text) {
        const QMimeData* data = clipboard().mimeData();
        ASSERT_NE(data, nullptr);
        EXPECT_EQ(data->text(), text);
        EXPECT_TRUE(hasSecretHint(*data));
    };
    box->setFocus();
    box->selectAll();
    // Copying from a result box marks the data secret, whether by keys or by the edit's menu, and
    // for part of the text as well.
    QTest::keyClick(box, Qt::Key_C, Qt::ControlModifier);
    expectSecret(password);

    clipboard().setText(QStringLiteral("plain"));
    box->setSelection(0, 4);
    chooseFromMenu(box, QLineEdit::tr("&Copy"));
    expectSecret(password.left(4));

    box->setSelection(0, 4);
    QTest::keyClick(box, Qt::Key_X, Qt::ControlModifier);
    expectSecret(password.left(4));
    // A result box is not read-only: cutting removes the text and puts it on the clipboard, also
    // marked.
    EXPECT_EQ(box->text(), password.mid(4));

    box->setSelection(0, 2);
    chooseFromMenu(box, QLineEdit::tr("Cu&t"));
    expectSecret(password.mid(4, 2));

    // Other edits copy as usual.
    ui.seedTextEdit->setFocus();
    ui.seedTextEdit->selectAll();
    QTest::keyClick(ui.seedTextEdit, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(clipboard().text(), QStringLiteral("TANE"));
    // The seed edit copies plain text, with no secret hint.
    EXPECT_FALSE(hasSecretHint(*clipboard().mimeData()));
}

// Qt's own Japanese translation loads, and with it Qt's standard texts
// (the edits' menus, the standard buttons) are no longer the English ones.
TEST(QtJapanese, QtsOwnTextsAreTranslated)
{
    // Builds a throwaway button box and reads the text of its standard Cancel button under
    // whichever translator is installed at the time.
    const auto cancelText = [] {
        QDialogButtonBox buttons(QDialogButtonBox::Cancel);
        return buttons.button(QDialogButtonBox::Cancel)->text();
    };
    const QString untranslated = cancelText();
    QTranslator translator;
    ASSERT_TRUE(loadQtTexts(translator, UiLanguage::Japanese));
    QCoreApplication::installTranslator(&translator);
    const QString translated = cancelText();
    // The translator is removed before it goes out of scope, so that tests run later see Qt's own
    // texts again.
    QCoreApplication::removeTranslator(&translator);
    EXPECT_FALSE(translated.isEmpty());
    EXPECT_NE(translated, untranslated);
}

} // namespace

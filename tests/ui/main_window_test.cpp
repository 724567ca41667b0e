/*
 * Tests for the main password window, driven through its real widgets: each `WindowTest` case
 * seeds the in-memory settings store, calls `start()` to build the window, acts on the controls,
 * and then checks the widgets, `model()`, the values in the store and what the fixture's seams
 * recorded (messages, clipboard reports, modal runs). Modal dialogs never block, because each one
 * runs the next script queued in `seams.modalScripts`. Much of the file checks which settings a
 * save writes, since a save writes only the values that changed. The last few tests build message
 * boxes and use the clipboard directly, with no fixture.
 */
#include <QAccessible>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QWindow>

#include "charsets/char_list.h"
#include "settings/load_save.h"
#include "tests/ui/window_fixture.h"
#include "ui/about_dlg.h"
#include "ui/secret_clipboard.h"
#include "ui/ui_seams.h"
#include "ui/up_down.h"

namespace {

// Window height at spread levels 0 to 2, which show one, two or four result boxes; 8 boxes add 23
// pixels and 16 boxes add 69.
constexpr int TemplateHeight = 299;

int countOf(const QString& text, const QString& part)
{
    // `QString::count` returns a `qsizetype`, so it is narrowed to compare against `int` values
    // such as `1 << spread`.
    return static_cast<int>(text.count(part));
}

std::vector<bool> visibleBoxes(const CVeldraDlg& d)
{
    // One flag per result edit, in their order. `isVisibleTo` asks about the window's own show
    // state, so the answer is right before and after the window is on screen.
    std::vector<bool> visible;
    for (QLineEdit* box : Controls(d).resultEdits)
        visible.push_back(box->isVisibleTo(&d));
    return visible;
}

TEST_F(WindowTest, FirstStartShowsAndStoresTheDefaults)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("トヴリク (○○さん用)"));
    EXPECT_TRUE(ui.stringSeedRadio->isChecked());
    EXPECT_FALSE(ui.numericSeedRadio->isChecked());
    EXPECT_TRUE(ui.seedTextEdit->isEnabled());
    EXPECT_EQ(ui.seedTextEdit->text(), QStringLiteral("TANE"));
    for (QLineEdit* edit : ui.seedNumberEdits) {
        EXPECT_FALSE(edit->isEnabled());
        bool ok = false;
        EXPECT_LE(edit->text().toUInt(&ok), 99999u);
        EXPECT_TRUE(ok);
    }
    ASSERT_EQ(ui.setCombo->count(), 2);
    EXPECT_EQ(ui.setCombo->itemText(0), QStringLiteral("default"));
    EXPECT_EQ(ui.setCombo->itemText(1), QStringLiteral("（追加）"));
    EXPECT_EQ(ui.setCombo->currentIndex(), 0);
    EXPECT_FALSE(ui.listEdit->isEnabled());
    EXPECT_EQ(ui.listEdit->toPlainText(),
              QStringLiteral("!#$%&()*+-./0123456789<=>?@ABCDEFGHJKLMNPQRSTUVWXYZabcdefghi\n"
                             "jkmnopqrstuvwxyz"));
    EXPECT_EQ(ui.lengthEdit->text(), QStringLiteral("10"));
    EXPECT_FALSE(ui.complexityCheck->isChecked());
    // With spread level 0 only the first of the sixteen result boxes shows.
    std::vector<bool> onlyFirst(16, false);
    onlyFirst[0] = true;
    EXPECT_EQ(visibleBoxes(d), onlyFirst);
    EXPECT_EQ(d.height(), TemplateHeight);
    EXPECT_EQ(d.focusWidget(), ui.lengthEdit);

    // The start-up save leaves the complete, cleaned-up values.
    EXPECT_EQ(text(u"user name"), u"○○");
    EXPECT_EQ(number(u"length"), 10);
    EXPECT_EQ(number(u"mode"), 31415);
    EXPECT_EQ(text(u"seed1"), u"TANE");
    EXPECT_EQ(number(u"complex"), 0);
    EXPECT_EQ(number(u"mojisetmax"), 1);
    EXPECT_EQ(number(u"mojisetsel"), 0);
    EXPECT_EQ(text(u"MS01"), normalizeCharList(DefaultCharList));
    EXPECT_EQ(text(u"MS01_name"), u"default");
    EXPECT_EQ(number(u"spread"), 0);
}

// The names a save wrote, in order.
std::vector<std::u16string> namesOf(const std::vector<NamedValue>& writes)
{
    std::vector<std::u16string> names;
    for (const NamedValue& write : writes)
        names.push_back(write.name);
    return names;
}

const std::vector<std::u16string> SetTableNames = {u"moji list", u"mojisetmax", u"mojisetsel",
                                                   u"MS01", u"MS01_name"};

// A start writes what it cleaned up and what was missing, and nothing that
// the store already holds as the window would write it; never the owner
// key, which only its dialog sets.
TEST_F(WindowTest, TheStartUpSaveWritesItsCleanUpsAlone)
{
    start();
    // The very first start writes every value the window holds except the owner key.
    EXPECT_EQ(store.writes().size(), valuesOf(dialog->model()).size() - 1);
    EXPECT_EQ(text(u"unique key"), u"<absent>");

    struct Case {
        const char* what;
        std::function<void()> storeBefore;
        std::vector<std::u16string> written;
    };
    // Each case restarts on the store the previous start left, so only the case's own change is
    // new; the first case shows that a second start writes nothing.
    const Case cases[] = {
        {"what a start left", [] {}, {}},
        {"a length out of range", [this] { store.writeInt(u"length", 120); }, {u"length"}},
        {"an owner name with spaces",
         [this] { store.writeText(u"user name", u" x "); },
         {u"user name"}},
        {"complexity 7", [this] { store.writeInt(u"complex", 7); }, {u"complex"}},
        {"a set's list unsorted: the whole set table", [this] { store.writeText(u"MS01", u"zyx"); },
         SetTableNames},
        {"an empty key", [this] { store.writeText(u"unique key", u""); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The old window must go before the store is changed, or its own later saves could mix
        // into the writes recorded for the new start.
        dialog.reset();
        c.storeBefore();
        // Only the writes of the start that follows are recorded and compared.
        store.clearWrites();
        start();
        EXPECT_EQ(namesOf(store.writes()), c.written);
    }
}

// Whatever the window saves, values that another program changed after the
// window read them, and that the window did not change, stay as that
// program left them: the owner key, a value, and the set table.
TEST_F(WindowTest, ASaveLeavesWhatOnlyAnotherProgramChanged)
{
    struct Case {
        const char* what;
        std::function<void(CVeldraDlg&)> act;
        std::vector<std::u16string> written;
    };
    // Queues a script for the next modal dialog: it fills the fields through `fill`, accepts, and
    // reports the accepted result to the window as its exec value.
    const auto acceptWith = [this](std::function<void(QDialog&)> fill) {
        seams.modalScripts.push_back([fill](QDialog& opened) {
            fill(opened);
            opened.accept();
            return opened.result();
        });
    };
    // Adding a set rewrites the whole set table, including the new second set's list and name.
    std::vector<std::u16string> addedTable = SetTableNames;
    addedTable.insert(addedTable.end(), {u"MS02", u"MS02_name"});
    const Case cases[] = {
        {"a generation with a new seed",
         [](CVeldraDlg& d) {
             Controls(d).seedTextEdit->setText(QStringLiteral("mail"));
             Controls(d).generateButton->click();
         },
         {u"seed1"}},
        {"the spread button",
         [](CVeldraDlg& d) { Controls(d).spreadButton->click(); },
         {u"spread"}},
        {"a new owner name",
         [&](CVeldraDlg& d) {
             acceptWith([](QDialog& about) {
                 dynamic_cast<CAboutDlg&>(about).nameEdit->setText(QStringLiteral("mine"));
             });
             // This command opens the about box, which the queued script fills and accepts.
             d.onSysCommand(0x0010);
         },
         {u"user name"}},
        {"a set added: the window's whole set table",
         [&](CVeldraDlg& d) {
             acceptWith([](QDialog&) {});
             // Index 1 of the combo is the add-a-set item.
             emit Controls(d).setCombo->activated(1);
         },
         addedTable},
        {"the window ended", [](CVeldraDlg& d) { QTest::keyClick(&d, Qt::Key_Escape); }, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A fresh store for each case, so no case sees another's values.
        store = MemorySettingsStore();
        seams.messages.clear();
        CVeldraDlg& d = start();
        // Another program, after the window read the store.
        store.writeText(u"unique key", u"theirs");
        store.writeInt(u"length", 44);
        store.writeText(u"user name", u"other");
        store.writeInt(u"mojisetmax", 2);
        store.writeText(u"MS02_name", u"web");
        store.clearWrites();

        c.act(d);
        EXPECT_EQ(namesOf(store.writes()), c.written);
        EXPECT_EQ(text(u"unique key"), u"theirs");
        EXPECT_EQ(number(u"length"), 44);
        // A case saves only if it wrote something. Each save also reports one message about the
        // key that another program changed.
        const bool saved = !c.written.empty();
        EXPECT_EQ(text(u"user name"),
                  c.written == std::vector<std::u16string>{u"user name"} ? u"mine" : u"other");
        // The window writes its own name for its second set, which replaces the name that the
        // other program put there.
        EXPECT_EQ(text(u"MS02_name"), c.written == addedTable ? u"文字セット_01" : u"web");
        // The value is still 2 even when the table was rewritten, because the window then holds
        // two sets of its own.
        EXPECT_EQ(number(u"mojisetmax"), 2);
        // The window took the key it found, and said so.
        EXPECT_EQ(d.model().ownerKey, saved ? u"theirs" : u"");
        EXPECT_EQ(seams.messages.size(), saved ? 1u : 0u);
    }
}

TEST_F(WindowTest, StoredNumericModeAndSpreadLevelAreRestored)
{
    // Mode 9265 selects numeric seeds, where the default start stores 31415 for text seeds. The
    // text seed is kept even though it is not in use.
    store.writeInt(u"mode", 9265);
    store.writeInt(u"spread", 3);
    store.writeText(u"seed1", u"old text");
    store.writeText(u"seed2", u"12-345-6");
    store.writeInt(u"length", 120);
    CVeldraDlg& d = start();
    const Controls ui(d);
    EXPECT_TRUE(ui.numericSeedRadio->isChecked());
    EXPECT_FALSE(ui.seedTextEdit->isEnabled());
    EXPECT_EQ(ui.seedTextEdit->text(), QStringLiteral("old text"));
    // "12-345-6" fills the first three numeric edits. The other four edits, which have no part of
    // their own, show 0.
    const char* expected[] = {"12", "345", "6", "0", "0", "0", "0"};
    for (int i = 0; i < 7; ++i) {
        EXPECT_TRUE(ui.seedNumberEdits[i]->isEnabled());
        EXPECT_EQ(ui.seedNumberEdits[i]->text(), QString::fromLatin1(expected[i]));
    }
    std::vector<bool> firstEight(16, false);
    std::fill(firstEight.begin(), firstEight.begin() + 8, true);
    EXPECT_EQ(visibleBoxes(d), firstEight);
    // Spread level 3 shows eight boxes, two rows of four, and the window grows by 23 pixels.
    EXPECT_EQ(d.height(), TemplateHeight + 23);
    EXPECT_TRUE(ui.resultEdits[0]->text().isEmpty());
    // A stored length of 120 is clamped to 99, and the start-up save writes the clamped value
    // back.
    EXPECT_EQ(ui.lengthEdit->text(), QStringLiteral("99"));
    EXPECT_EQ(number(u"length"), 99);
    EXPECT_EQ(number(u"spread"), 3);
}

TEST_F(WindowTest, GenerateShowsTheEnginePasswordsSavesAndReports)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    ui.seedTextEdit->setText(QStringLiteral("mail"));
    ui.lengthEdit->setText(QStringLiteral("12"));
    ui.complexityCheck->setChecked(true);
    // The click takes the seed, length and complexity from the controls, saves them and generates.
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);

    // From the independent reference generator (tests/engine).
    const Passwords expected = {
        u"Pbn>E0B46b&X", u"t2*?HidUh@Q/", u"yj-!ou85R7FM", u"X-#7=@Kfnmc8",
        u"N)G6ahvTRssQ", u"TNP/2=4Xp7Qt", u"JYx#2oiCS1Ve", u"y1!Xi>w)@s=R",
        u"zEN!1VT2+/dq", u"=2by.p=W0pNb", u"3uHB!Zobm=2@", u"/y=100gg@GCG",
        u"fxU3)syHgS+f", u".sohpyA)3+pL", u"#aEByAku#Dh2", u"5>E(Q3Nw9ay4",
    };
    EXPECT_EQ(ui.resultEdits[0]->text(), toQ(expected[0]));
    // All sixteen results are kept in the model, even though only the first box shows at spread 0.
    EXPECT_EQ(d.model().results, expected);
    EXPECT_EQ(text(u"seed1"), u"mail");
    // The numeric seeds are stored too, although the text mode is in use.
    EXPECT_EQ(text(u"seed2"), FormatNumericSeed(d.model().seedNumbers));
    EXPECT_EQ(number(u"length"), 12);
    EXPECT_EQ(number(u"complex"), 1);

    // One report per generation. It uses CRLF line ends and lists only the passwords that are
    // shown.
    ASSERT_EQ(seams.clipboard.size(), 1u);
    EXPECT_EQ(seams.clipboard[0],
              QStringLiteral("[ トヴリク ver1.02 ]\r\n"
                             "生成日時: 2026/12/10 09:05:07\r\n"
                             "文字数: 12\r\n"
                             "複雑性: あり\r\n"
                             "文字セット名: default\r\n"
                             "文字セット: !#$%&()*+-./0123456789<=>?@ABCDEFGHJKLMNPQRSTUVWXYZ"
                             "abcdefghijkmnopqrstuvwxyz\r\n"
                             "種: mail\r\n"
                             "生成パスワード( 1): Pbn>E0B46b&X\r\n"));
    // Generating does not close the window.
    EXPECT_TRUE(d.isVisible());
}

TEST_F(WindowTest, ReportListsTheShownPasswords)
{
    for (int spread : {0, 4}) {
        store.writeInt(u"spread", spread);
        seams.clipboard.clear();
        CVeldraDlg& d = start();
        const Controls ui(d);
        QTest::mouseClick(ui.generateButton, Qt::LeftButton);
        ASSERT_EQ(seams.clipboard.size(), 1u);
        const QString report = seams.clipboard[0];
        // Spread 0 lists one password and spread 4 lists 16, one per shown box.
        EXPECT_EQ(countOf(report, QStringLiteral("生成パスワード(")), 1 << spread);
        EXPECT_TRUE(report.endsWith(QStringLiteral("\r\n")));
        if (spread == 4) {
            // The numbers are padded to two columns, so "( 9)" lines up with "(16)".
            EXPECT_TRUE(report.contains(QStringLiteral("生成パスワード( 9): ") +
                                        ui.resultEdits[8]->text()));
            EXPECT_TRUE(report.contains(QStringLiteral("生成パスワード(16): ") +
                                        ui.resultEdits[15]->text()));
            EXPECT_EQ(d.height(), TemplateHeight + 69);
        }
    }
}

TEST_F(WindowTest, FiveSpreadClicksReturnEveryGeometry)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    // Collects the window size, the result group's rectangle and every shown box's rectangle, so
    // that a full cycle can be compared with the start.
    auto geometry = [&d, &ui] {
        std::vector<QRect> rects{QRect(QPoint(), d.size()), ui.resultGroup->geometry()};
        for (QLineEdit* box : ui.resultEdits)
            if (box->isVisibleTo(&d))
                rects.push_back(box->geometry());
        return rects;
    };
    const auto before = geometry();
    std::vector<int> heights;
    // Each click moves to the next level, and after level 4 it wraps to 0: clicks 1 to 5 give
    // levels 1, 2, 3, 4, 0. Each level shows 2^level boxes.
    for (int click = 1; click <= 5; ++click) {
        QTest::mouseClick(ui.spreadButton, Qt::LeftButton);
        heights.push_back(d.height());
        EXPECT_EQ(number(u"spread"), click % 5);
        const std::vector<bool> visible = visibleBoxes(d);
        EXPECT_EQ(std::count(visible.begin(), visible.end(), true), 1 << (click % 5));
    }
    EXPECT_EQ(heights, (std::vector<int>{TemplateHeight, TemplateHeight, TemplateHeight + 23,
                                         TemplateHeight + 69, TemplateHeight}));
    EXPECT_EQ(geometry(), before);
    // Every spread click also generates and reports.
    EXPECT_EQ(seams.clipboard.size(), 5u);
}

TEST_F(WindowTest, SpreadLayoutsKeepTheGrid)
{
    store.writeInt(u"spread", 1);
    CVeldraDlg& d = start();
    const Controls ui(d);
    // At level 1 the two boxes share one row and touch each other: the second starts at 203, right
    // where the first one's 164-pixel width ends.
    EXPECT_EQ(ui.resultEdits[0]->geometry(), QRect(38, 246, 164, 21));
    EXPECT_EQ(ui.resultEdits[1]->geometry(), QRect(203, 246, 162, 21));
    QTest::mouseClick(ui.spreadButton, Qt::LeftButton);
    QTest::mouseClick(ui.spreadButton, Qt::LeftButton);
    QTest::mouseClick(ui.spreadButton, Qt::LeftButton);
    // At level 4 the boxes form a 4×4 grid with cells 82 pixels wide and 25 high. For example, k =
    // 5 is in column 1 and row 1, at (120, 271).
    for (int k = 0; k < 16; ++k)
        EXPECT_EQ(ui.resultEdits[k]->geometry(),
                  QRect(38 + 82 * (k % 4), 246 + 25 * (k / 4), 81, 21));
}

TEST_F(WindowTest, LongTextsShowFromTheirStart)
{
    store.writeInt(u"spread", 2);
    store.writeInt(u"length", 40);
    // A 73-character seed and a 40-character result are both wider than their edits, so a cursor
    // left at the end would scroll the start of the text out of view.
    store.writeText(u"seed1", std::u16string(70, u's') + u"END");
    CVeldraDlg& d = start();
    const Controls ui(d);
    auto expectAtStart = [&d, &ui](const char* when) {
        SCOPED_TRACE(when);
        std::vector<QLineEdit*> edits{ui.lengthEdit, ui.seedTextEdit};
        edits.insert(edits.end(), ui.seedNumberEdits.begin(), ui.seedNumberEdits.end());
        edits.insert(edits.end(), ui.resultEdits.begin(), ui.resultEdits.begin() + 4);
        // The focused edit's text is selected by the focus, as it should be.
        for (QLineEdit* edit : edits)
            EXPECT_EQ(edit->hasFocus() ? 0 : edit->cursorPosition(), 0)
                << edit->accessibleName().toStdString();
    };
    expectAtStart("start-up");
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    ASSERT_EQ(ui.resultEdits[3]->text().size(), 40);
    expectAtStart("generation");
    focusTo(ui.lengthEdit);
    ui.lengthEdit->setText(QStringLiteral("7"));
    // The up arrow raises 7 to 8, and leaving the edit then applies the clamp. After both, the
    // length edit must still show its text from the start.
    QTest::keyClick(ui.lengthEdit, Qt::Key_Up);
    focusTo(ui.seedTextEdit);
    expectAtStart("up arrow and clamp");
}

TEST_F(WindowTest, SpreadClickBringsBackTheUnreadSeedText)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    ui.seedTextEdit->setText(QStringLiteral("typed but never read"));
    // A spread click writes the model back to the controls. The typed text was never taken over,
    // so the held "TANE" comes back.
    QTest::mouseClick(ui.spreadButton, Qt::LeftButton);
    EXPECT_EQ(ui.seedTextEdit->text(), QStringLiteral("TANE"));
    EXPECT_EQ(d.model().seedText, u"TANE");
}

TEST_F(WindowTest, RangeFailureReportsAndStopsTheExchange)
{
    store.writeInt(u"mode", 9265);
    // All seven numbers are given, so the later edits hold values that the failed exchange must
    // leave alone.
    store.writeText(u"seed2", u"1-2-3-4-5-6-7");
    CVeldraDlg& d = start();
    const Controls ui(d);
    QLineEdit* second = ui.seedNumberEdits[1];
    focusTo(second);
    second->selectAll();
    // Typing past 99999 fails the range check while still typing, yet the model still takes the
    // number that was typed.
    QTest::keyClicks(second, QStringLiteral("100000"));
    ASSERT_FALSE(seams.messages.empty());
    EXPECT_EQ(seams.messages.back().kind, QStringLiteral("warning"));
    EXPECT_TRUE(seams.messages.back().text.contains(QStringLiteral("99999")));
    EXPECT_EQ(d.model().seedNumbers[1], 100000u);
    EXPECT_EQ(d.focusWidget(), second);
    EXPECT_EQ(second->selectedText(), QStringLiteral("100000"));

    // Later items keep their values while the failure stands.
    ui.complexityCheck->setChecked(true);
    ui.seedNumberEdits[2]->setText(QStringLiteral("77"));
    // The exchange stops at the failing edit, so the complexity check and the third number, which
    // come later, keep their old model values.
    EXPECT_FALSE(d.exchangeData(true));
    EXPECT_EQ(d.model().complexity, 0);
    EXPECT_EQ(d.model().seedNumbers[2], 3u);

    // The generation goes on with the numbers as they stand.
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    // A generation still goes ahead and stores the out-of-range number as it stands.
    EXPECT_EQ(text(u"seed2"), u"1-100000-3-4-5-6-7");
}

// However the failing exchange started, the edit is selected again, so that
// the next keystroke replaces the bad value.
TEST_F(WindowTest, RangeFailureSelectsTheEditWhicheverWayItStarted)
{
    store.writeInt(u"mode", 9265);
    CVeldraDlg& d = start();
    const Controls ui(d);
    QLineEdit* first = ui.seedNumberEdits[0];
    const std::pair<const char*, std::function<void()>> ways[] = {
        {"keystroke", [] {}},
        {"Tab", [first] { QTest::keyClick(first, Qt::Key_Tab); }},
        {"click on another edit",
         [&d, &ui] { QTest::mouseClick(ui.seedNumberEdits[3], Qt::LeftButton); }},
        {"生成", [&d, &ui] { QTest::mouseClick(ui.generateButton, Qt::LeftButton); }},
    };
    // Each way starts from the same bad value, and each must end with the edit focused and all of
    // its text selected.
    for (const auto& [way, act] : ways) {
        focusTo(first);
        first->selectAll();
        QTest::keyClicks(first, QStringLiteral("123456"));
        const std::size_t shown = seams.messages.size();
        act();
        QApplication::processEvents();
        // The keystroke case has already shown its message while typing; each other way must raise
        // the message again.
        if (std::string_view(way) != "keystroke") {
            EXPECT_GT(seams.messages.size(), shown) << way; // the message again
        }
        EXPECT_EQ(QApplication::focusWidget(), first) << way;
        EXPECT_EQ(first->selectedText(), QStringLiteral("123456")) << way;
        // Because the bad text is selected, a single digit replaces it.
        QTest::keyClick(first, Qt::Key_9);
        EXPECT_EQ(first->text(), QStringLiteral("9")) << way;
    }
}

TEST_F(WindowTest, SeedModeRadiosSwitchTheEditsAndKeepTheirText)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    ui.seedTextEdit->setText(QStringLiteral("kept"));
    QTest::mouseClick(ui.numericSeedRadio, Qt::LeftButton);
    // A radio click updates the mode in the model at once.
    EXPECT_FALSE(d.model().stringSeedMode);
    EXPECT_FALSE(ui.seedTextEdit->isEnabled());
    for (QLineEdit* edit : ui.seedNumberEdits)
        EXPECT_TRUE(edit->isEnabled());
    QTest::mouseClick(ui.stringSeedRadio, Qt::LeftButton);
    EXPECT_TRUE(ui.seedTextEdit->isEnabled());
    EXPECT_EQ(ui.seedTextEdit->text(), QStringLiteral("kept"));
    // Switching modes never takes the seed text into the model.
    EXPECT_EQ(d.model().seedText, u"TANE"); // only a generation takes the text over
}

TEST_F(WindowTest, LengthEditIsClampedWhenItLosesTheFocus)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    const std::pair<const char*, const char*> cases[] = {
        {"3", "4"}, {"100", "99"}, {"", "4"}, {"4", "4"}, {"99", "99"}, {"99999999999", "4"}};
    for (const auto& [typed, shown] : cases) {
        focusTo(ui.lengthEdit);
        ui.lengthEdit->setText(QString::fromLatin1(typed));
        focusTo(ui.seedTextEdit);
        EXPECT_EQ(ui.lengthEdit->text(), QString::fromLatin1(shown)) << typed;
    }
    // The up-down follows the edit; a generation takes its position.
    ui.lengthEdit->setText(QStringLiteral("42"));
    // The up arrow steps from what the edit shows, and a generation then uses that value.
    QTest::keyClick(ui.lengthEdit, Qt::Key_Up);
    EXPECT_EQ(ui.lengthEdit->text(), QStringLiteral("43"));
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    EXPECT_EQ(d.model().length, 43);
    EXPECT_EQ(ui.resultEdits[0]->text().size(), 43);
}

TEST_F(WindowTest, EnterGeneratesWithoutClosing)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    focusTo(ui.seedTextEdit);
    // Return in an edit generates, much like the generate button, but does not close the window.
    QTest::keyClick(ui.seedTextEdit, Qt::Key_Return);
    EXPECT_EQ(seams.clipboard.size(), 1u);
    EXPECT_TRUE(d.isVisible());
    EXPECT_FALSE(ui.resultEdits[0]->text().isEmpty());

    // A focused push button takes Enter for itself.
    focusTo(ui.spreadButton);
    QTest::keyClick(ui.spreadButton, Qt::Key_Return);
    // Return on the focused spread button moves to level 1, which also generates a second report.
    EXPECT_EQ(d.model().spreadLevel, 1);
    EXPECT_EQ(seams.clipboard.size(), 2u);
    EXPECT_TRUE(d.isVisible());
}

TEST_F(WindowTest, EscapeEndsWithoutSaving)
{
    CVeldraDlg& d = start();
    const Controls ui(d);
    ui.lengthEdit->setText(QStringLiteral("20"));
    ui.complexityCheck->setChecked(true);
    // The last report is renewed on the clipboard while the window is there.
    bool renewedWhileShown = false;
    // Records whether the clipboard renewal happens while the window is still visible.
    seams.onClipboardRenewal = [&] { renewedWhileShown = d.isVisible(); };
    QTest::keyClick(&d, Qt::Key_Escape);
    EXPECT_TRUE(renewedWhileShown);
    EXPECT_FALSE(d.isVisible());
    EXPECT_EQ(d.result(), QDialog::Rejected);
    // Escape stores nothing: the stored length and complexity are still the ones from the start-up
    // save.
    EXPECT_EQ(number(u"length"), 10);
    EXPECT_EQ(number(u"complex"), 0);
}

TEST_F(WindowTest, AboutBoxOkRenamesAndSavesCancelChangesNothing)
{
    CVeldraDlg& d = start();
    seams.modalScripts.push_back([](QDialog& opened) {
        auto& about = dynamic_cast<CAboutDlg&>(opened);
        EXPECT_EQ(about.nameEdit->text(), QStringLiteral("○○"));
        QStringList labels;
        for (const QLabel* label : about.findChildren<QLabel*>())
            labels << label->text();
        EXPECT_TRUE(labels.contains(QStringLiteral("Version 1.02")))
            << labels.join(u'|').toStdString();
        about.nameEdit->setText(QStringLiteral("変更なし"));
        // Cancel must leave the title and the stored name as they were, whatever the edit holds.
        about.reject();
        return about.result();
    });
    d.onSysCommand(0x0010);
    EXPECT_EQ(d.windowTitle(), QStringLiteral("トヴリク (○○さん用)"));
    EXPECT_EQ(text(u"user name"), u"○○");

    seams.modalScripts.push_back([](QDialog& opened) {
        auto& about = dynamic_cast<CAboutDlg&>(opened);
        // The leading space is kept as given, both in the title and in the store.
        about.nameEdit->setText(QStringLiteral(" テスト"));
        about.accept();
        return about.result();
    });
    d.onSysCommand(0x001F); // the low four bits do not matter
    EXPECT_EQ(d.windowTitle(), QStringLiteral("トヴリク ( テストさん用)"));
    EXPECT_EQ(text(u"user name"), u" テスト");
    EXPECT_EQ(seams.modalRuns, 2);

    // No modal dialog runs, so the command is ignored.
    d.onSysCommand(0x0030); // no item of ours
    EXPECT_EQ(seams.modalRuns, 2);
}

TEST_F(WindowTest, EmptyListWarnsAndLeavesEverythingAsItWas)
{
    store.writeInt(u"mojisetmax", 1);
    // A list that holds only a line break counts as empty.
    store.writeText(u"MS01", u"\r\n");
    CVeldraDlg& d = start();
    const Controls ui(d);
    ui.seedTextEdit->setText(QStringLiteral("x"));
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_TRUE(seams.messages[0].text.contains(QStringLiteral("文字リストが空")));
    EXPECT_TRUE(seams.clipboard.empty());
    EXPECT_TRUE(ui.resultEdits[0]->text().isEmpty());
    // A refused generation saves nothing, not even the seed.
    EXPECT_EQ(text(u"seed1"), u"TANE");
}

TEST_F(WindowTest, ARefusedGenerationLeavesTheHeldFieldsForTheNextSave)
{
    store.writeInt(u"mojisetmax", 1);
    store.writeText(u"MS01", u"");
    CVeldraDlg& d = start();
    const Controls ui(d);
    // The numeric seeds that the start-up save wrote; the refused generation must not change them.
    const std::u16string storedNumbers = text(u"seed2");
    ui.seedTextEdit->setText(QStringLiteral("never used"));
    ui.lengthEdit->setText(QStringLiteral("33"));
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    // The refused generation took none of the typed values into the model.
    EXPECT_EQ(d.model().seedText, u"TANE");
    EXPECT_EQ(d.model().length, 10);

    // 割 saves before it generates (and is refused again).
    QTest::mouseClick(ui.spreadButton, Qt::LeftButton);
    // The spread click saves the new level together with the held seed and length, not the text
    // that was typed; its generation is then refused, which shows a second message.
    EXPECT_EQ(number(u"spread"), 1);
    EXPECT_EQ(text(u"seed1"), u"TANE");
    EXPECT_EQ(text(u"seed2"), storedNumbers);
    EXPECT_EQ(number(u"length"), 10);
    EXPECT_EQ(seams.messages.size(), 2u);
}

// The icon comes from the resources in the form that the platform's Qt
// reads (an SVG, or on Windows an ICO), for the window and the about box.
TEST_F(WindowTest, TheWindowAndTheAboutBoxCarryTheIcon)
{
    CVeldraDlg& d = start();
    EXPECT_FALSE(d.icon().isNull());
    EXPECT_FALSE(d.icon().pixmap(32).isNull());
    bool aboutShowsIt = false;
    seams.modalScripts.push_back([&aboutShowsIt](QDialog& opened) {
        for (const QLabel* label : opened.findChildren<QLabel*>())
            aboutShowsIt = aboutShowsIt || !label->pixmap().isNull();
        return int(QDialog::Rejected);
    });
    d.onSysCommand(0x0010);
    EXPECT_TRUE(aboutShowsIt);
}

TEST_F(WindowTest, TheTitleShowsTheOwnerNameAsGiven)
{
    store.writeText(u"user name", u"a[*]b");
    CVeldraDlg& d = start();
    // Reads the title from the native window, where Qt would have turned the `[*]` modified marker
    // into something else.
    auto shownTitle = [&d] { return d.windowHandle()->title().toStdString(); };
    EXPECT_EQ(shownTitle(), "トヴリク (a[*]bさん用)");
    // The accessible name must show the same literal text.
    EXPECT_EQ(QAccessible::queryAccessibleInterface(&d)->text(QAccessible::Name).toStdString(),
              "トヴリク (a[*]bさん用)");
    seams.modalScripts.push_back([](QDialog& opened) {
        auto& about = dynamic_cast<CAboutDlg&>(opened);
        about.nameEdit->setText(QStringLiteral("[*][*]x[*]"));
        about.accept();
        return about.result();
    });
    d.onSysCommand(0x0010);
    EXPECT_EQ(shownTitle(), "トヴリク ([*][*]x[*]さん用)");
    EXPECT_EQ(text(u"user name"), u"[*][*]x[*]");
}

TEST_F(WindowTest, FailedSaveWarnsOnceAndClipboardFailureIsSilent)
{
    // The store fails to flush and the clipboard is unavailable from the start, so the start-up
    // save already fails.
    store.setFlushFails(true);
    seams.clipboardAvailable = false;
    CVeldraDlg& d = start();
    const Controls ui(d);
    ASSERT_EQ(seams.messages.size(), 1u);
    EXPECT_TRUE(seams.messages[0].text.contains(QStringLiteral("/tmp/store.conf")));
    // The start-up save's warning waits for the window and stands over it.
    EXPECT_EQ(seams.messages[0].owner, &d);
    EXPECT_TRUE(seams.messages[0].ownerShown);
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    // The generation's failing save does not warn again, and the clipboard failure shows no
    // message; the results are still shown.
    EXPECT_EQ(seams.messages.size(), 1u);
    EXPECT_FALSE(ui.resultEdits[0]->text().isEmpty());

    // What no save could store is written again by the next one.
    store.setFlushFails(false);
    store.clearWrites();
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    // The first save that works writes every value again, except the owner key.
    EXPECT_EQ(store.writes().size(), valuesOf(d.model()).size() - 1);
    store.clearWrites();
    QTest::mouseClick(ui.generateButton, Qt::LeftButton);
    // After that, nothing has changed, so a save writes nothing.
    EXPECT_TRUE(store.writes().empty());
}

TEST(MessageBoxes, StandOverTheirWindowInItsFont)
{
    QWidget window;
    window.setFont(QFont(QStringLiteral("IPAGothic"), 13));
    QWidget* child = new QWidget(&window);
    const std::unique_ptr<QMessageBox> box(buildMessageBox(
        QMessageBox::Warning, child, QStringLiteral("caption"), QStringLiteral("text")));
    EXPECT_EQ(box->parentWidget(), child);
    // The box takes the font of the top-level window, not only of the child given as its parent.
    EXPECT_EQ(box->font(), window.font());
    EXPECT_EQ(box->windowTitle(), QStringLiteral("caption"));
    EXPECT_EQ(box->icon(), QMessageBox::Warning);
    EXPECT_EQ(box->standardButtons(), QMessageBox::Ok);
}

// The boxes that the window opens itself, closed as soon as they show.
TEST(MessageBoxes, AreCaptionedWithTheApplicationsName)
{
    SystemSeams seams;
    QStringList captions;
    // Queues a zero-delay timer that runs inside the next box's modal loop, records the box's
    // caption and closes it, so the blocking call can return.
    const auto closeNextBox = [&captions] {
        QTimer::singleShot(0, [&captions] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                captions << box->windowTitle();
                box->close();
            }
        });
    };
    closeNextBox();
    seams.warning(nullptr, QStringLiteral("text"));
    closeNextBox();
    seams.confirm(nullptr, QStringLiteral("text"), QStringLiteral("&Yes"));
    EXPECT_EQ(captions, (QStringList{QStringLiteral("トヴリク"), QStringLiteral("トヴリク")}));
}

TEST(SecretClipboard, KeepsTheTextAndMarksItSecret)
{
    const std::unique_ptr<QMimeData> data(makeSecretTextMimeData(QStringLiteral("a\r\nb")));
    EXPECT_EQ(data->text(), QStringLiteral("a\r\nb"));
#if defined(Q_OS_LINUX)
    // Only on Linux does the data also carry the KDE password-manager hint marked "secret".
    EXPECT_EQ(data->data(QStringLiteral("x-kde-passwordManagerHint")), QByteArray("secret"));
#endif
}

// Quick reports reach the clipboard at once, marked, the last one last, and
// the window's end leaves the last one there.
TEST(SystemClipboard, EveryReportGoesOutAtOnceMarked)
{
    QClipboard& clipboard = *QGuiApplication::clipboard();
    SystemSeams seams;
    for (const QString& report : {QStringLiteral("first"), QStringLiteral("second")}) {
        // Each report reaches the system clipboard at once, already marked secret.
        EXPECT_TRUE(seams.putOnClipboard(report));
        EXPECT_EQ(clipboard.text(), report);
        EXPECT_TRUE(hasSecretHint(*clipboard.mimeData()));
    }
    // Renewing puts back the last report with its mark, which is what the window does as it ends.
    seams.renewClipboard();
    EXPECT_EQ(clipboard.text(), QStringLiteral("second"));
    EXPECT_TRUE(hasSecretHint(*clipboard.mimeData()));
}

} // namespace

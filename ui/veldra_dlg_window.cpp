// The main window's start-up, its window menu with the about box and the
// owner key, and its answers to the window's own events.
#include "ui/veldra_dlg.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QTimer>

#include "settings/load_save.h"
#include "settings/setting_table.h"
#include "text/qt_text.h"
#include "ui/about_dlg.h"
#include "ui/digits_edit.h"
#include "ui/owner_key_dlg.h"
#include "ui/owner_key_store.h"
#include "ui/system_menu.h"
#include "ui/ui_seams.h"
#include "ui/up_down.h"
#include "ui/window_title.h"

namespace {

const char* const AboutItemText = QT_TRANSLATE_NOOP("CVeldraDlg", "バージョン情報 (&A)...");
// The owner key's item, which says so while the key is empty.
const char* const OwnerKeyItemText = QT_TRANSLATE_NOOP("CVeldraDlg", "所有者キーの設定 (&K)...");
const char* const EmptyOwnerKeyItemText =
    QT_TRANSLATE_NOOP("CVeldraDlg", "所有者キーの設定 (&K)...（未設定）");

} // namespace

// Where the window manager owns the window menu, the about item lives in a
// menu of the window's own, which the keyboard opens as a right click does.
void CVeldraDlg::addWindowMenuKeys()
{
    for (const QKeySequence& keys :
         {QKeySequence(Qt::Key_Menu), QKeySequence(Qt::SHIFT | Qt::Key_F10)}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, [this] {
            const QWidget* at = focusWidget() ? focusWidget() : this;
            showWindowMenu(at->mapToGlobal(at->rect().center()), true);
        });
    }
}

void CVeldraDlg::showWindowMenu(QPoint globalPos, bool fromKeyboard)
{
    // As the native menu ends: the owner key, then a separator and the about item.
    QMenu menu(this);
    QAction* first =
        menu.addAction(ownerKeyItemText(), this, [this] { onSysCommand(OwnerKeyCommandId); });
    menu.addSeparator();
    menu.addAction(tr(AboutItemText), this, [this] { onSysCommand(AboutCommandId); });
    if (fromKeyboard) // Enter then chooses the first item, as in a native menu
        menu.setActiveAction(first);
    menu.exec(globalPos);
}

void CVeldraDlg::setVisible(bool visible)
{
    if (visible && !initialized_) {
        initialized_ = true;
        if (onInitDialog())
            lengthEdit->setFocus();
    }
    QDialog::setVisible(visible);
    if (visible && saveWarningPending_) {
        saveWarningPending_ = false;
        QTimer::singleShot(0, this, &CVeldraDlg::showSaveFailure);
    }
    if (visible && keyAskWanted_) {
        keyAskWanted_ = false;
        if (model_.ownerKey.empty())
            QTimer::singleShot(0, this, &CVeldraDlg::showOwnerKeyDialog);
    }
}

bool CVeldraDlg::onInitDialog()
{
    nativeAboutItem_ = appendAboutItemToSystemMenu(this, tr(AboutItemText));
    if (!nativeAboutItem_)
        addWindowMenuKeys();
    setWindowIcon(icon_);

    // The snapshot and the load read the store in one state.
    stored_ = snapshotOf(store_);
    loadSettings(store_, model_, seams_.seedEntropy());
    if (nativeAboutItem_)
        insertSystemMenuItemAboveAbout(this, OwnerKeyCommandId, ownerKeyItemText());
    const int spreadToRestore = model_.spreadLevel;
    fillSetCombo();
    restoreSpreadLayout(spreadToRestore);
    lengthSpin->setRange(MinPasswordLength, MaxPasswordLength);
    lengthSpin->setPosition(model_.length);
    setWindowTitle(literalTitle(makeWindowTitle(toQ(model_.ownerName))));
    restoreStartupFields(model_);
    enableSeedEdits();
    listEdit->setEnabled(false);
    exchangeData(false);
    saveAll();
    return true;
}

void CVeldraDlg::onSysCommand(unsigned id)
{
    if ((id & 0xFFF0u) == AboutCommandId)
        showAboutBox();
    else if (id == OwnerKeyCommandId)
        showOwnerKeyDialog();
}

void CVeldraDlg::showAboutBox()
{
    CAboutDlg about(this);
    about.ownerName = toQ(model_.ownerName);
    if (model_.ownerKey.empty())
        about.noteEmptyOwnerKey();
    if (seams_.runModal(about) != QDialog::Accepted)
        return;
    model_.ownerName = fromQ(about.ownerName);
    setWindowTitle(literalTitle(makeWindowTitle(toQ(model_.ownerName))));
    saveAll();
}

QString CVeldraDlg::ownerKeyItemText() const
{
    return tr(model_.ownerKey.empty() ? EmptyOwnerKeyItemText : OwnerKeyItemText);
}

// The key goes to the store at once and alone, as tovrik-settings
// set-owner-key writes it; the window's other changes wait for its next
// save as before.
void CVeldraDlg::showOwnerKeyDialog()
{
    COwnerKeyDlg asked(seams_, toQ(model_.ownerName), this);
    asked.showCurrentKey(model_.ownerKey);
    if (seams_.runModal(asked) != QDialog::Accepted)
        return;
    const OwnerKeyChange change = keys_->replaceKey(model_.ownerKey, fromQ(asked.ownerKey));
    if (change.status != OwnerKeyChange::Status::Failed) {
        // Known as stored: a later save finds no change of its own to report.
        model_.ownerKey = change.storedKey;
        stored_.insert_or_assign(settingName(Setting::OwnerKey), change.storedKey);
    }
    switch (change.status) {
    case OwnerKeyChange::Status::Written: break;
    case OwnerKeyChange::Status::ChangedMeanwhile:
        // Kept, and used from now on.
        seams_.warning(this, tr("ほかのプログラムが、この画面の起動後に所有者キーを変更していました"
                                "。そのキーを残し、以後はそのキーでパスワードを生成します。入力し"
                                "たキーは設定していません。"));
        break;
    case OwnerKeyChange::Status::Failed:
        seams_.warning(this,
                       tr("所有者キーを設定できませんでした。所有者キーは変わっていません。") +
                           QStringLiteral("\n\n") + change.detail);
        break;
    case OwnerKeyChange::Status::NotDurable:
        // The store holds the new key: the window generates with it too.
        model_.ownerKey = change.storedKey;
        seams_.warning(this, tr("所有者キーを設定ファイルに書き込みましたが、確実には保存できません"
                                "でした。停電などで元に戻るおそれがあります。") +
                                 QStringLiteral("\n\n") + change.detail);
        break;
    }
    showOwnerKeyState();
}

// The window menu's item says whether a key is set.
void CVeldraDlg::showOwnerKeyState()
{
    if (nativeAboutItem_)
        renameSystemMenuItem(this, OwnerKeyCommandId, ownerKeyItemText());
}

void CVeldraDlg::done(int result)
{
    // Before the window goes: a display server takes a new selection only
    // from a window that has the focus.
    seams_.renewClipboard();
    QDialog::done(result);
}

// A click on the main window may bring it over the modal dialog it opened
// (Wayland compositors know no modality); the dialog comes back on top,
// once the toolkit has done its own part of the activation.
void CVeldraDlg::changeEvent(QEvent* event)
{
    QDialog::changeEvent(event);
    if (event->type() != QEvent::ActivationChange || !isActiveWindow())
        return;
    QTimer::singleShot(0, this, [this] {
        QWidget* modal = QApplication::activeModalWidget();
        if (isActiveWindow() && modal != nullptr && modal != this && modal->isVisible()) {
            modal->raise();
            modal->activateWindow();
        }
    });
}

bool CVeldraDlg::nativeEvent(const QByteArray& eventType, void* message, qintptr* result)
{
    if (const auto command = systemCommandOf(eventType, message)) {
        if ((*command & 0xFFF0u) == AboutCommandId || *command == OwnerKeyCommandId) {
            onSysCommand(*command);
            *result = 0;
            return true;
        }
    }
    return QDialog::nativeEvent(eventType, message, result);
}

void CVeldraDlg::contextMenuEvent(QContextMenuEvent* event)
{
    // From the keyboard the window's own keys open the menu (see
    // addWindowMenuKeys), wherever the focus is.
    if (nativeAboutItem_)
        return QDialog::contextMenuEvent(event);
    if (event->reason() != QContextMenuEvent::Keyboard)
        showWindowMenu(event->globalPos(), false);
}

/*
 * Keeps a QLineEdit to one line by cutting every paste, middle-click paste and drop at its first
 * line break. When the edit is marked secret, it also sends copy and cut through
 * makeSecretTextMimeData, so the clipboard carries the secret hint. Shortcuts, the rebuilt context
 * menu, middle clicks and drops all go through firstLine, pasteFirstLine, copyText and cutText.
 * setSecret ties markSelectionSecret to the clipboard's selectionChanged, so a selection offered
 * as the primary selection is replaced by a hinted copy.
 */
#include "ui/one_line_edit.h"

#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>

#include <limits>

#include "ui/secret_clipboard.h"

OneLineEdit::OneLineEdit(QWidget* parent) : QLineEdit(parent)
{
    // QLineEdit would cut a longer text, a paste included, without a word.
    setMaxLength(std::numeric_limits<int>::max());
}

void OneLineEdit::setSecret(bool secret)
{
    // The early return keeps a repeated setSecret(true) from connecting markSelectionSecret a
    // second time, which would run it twice for each selection change.
    if (secret == secret_)
        return;
    secret_ = secret;
    // Selecting text on X11 offers it as the primary selection at once.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (secret_)
        connect(clipboard, &QClipboard::selectionChanged, this, &OneLineEdit::markSelectionSecret);
    else
        disconnect(clipboard, &QClipboard::selectionChanged, this,
                   &OneLineEdit::markSelectionSecret);
}

QString OneLineEdit::firstLine(const QString& text)
{
    // For example, "ab\r\ncd" stops at index 2 and gives "ab". A text without a break comes back
    // whole, and an empty text comes back empty. A tab is not a break.
    for (qsizetype i = 0; i < text.size(); ++i) {
        switch (text[i].unicode()) {
        case u'\n':
        case u'\v':
        case u'\f':
        case u'\r':
        case 0x0085:
        case 0x2028:
        case 0x2029: return text.left(i);
        default: break;
        }
    }
    return text;
}

void OneLineEdit::pasteFirstLine()
{
    if (isReadOnly())
        return;
    const QString text = firstLine(QGuiApplication::clipboard()->text());
    // An empty first line still deletes the selection, as pasting empty text would; with nothing
    // selected it changes nothing.
    if (!text.isEmpty() || hasSelectedText())
        insert(text);
}

void OneLineEdit::copyText()
{
    if (!secret_) {
        copy();
        return;
    }
    // A secret edit copies nothing unless something is selected and the text is shown plainly, so
    // a masked entry never yields its text.
    if (hasSelectedText() && echoMode() == QLineEdit::Normal)
        QGuiApplication::clipboard()->setMimeData(makeSecretTextMimeData(selectedText()));
}

void OneLineEdit::cutText()
{
    if (isReadOnly() || !hasSelectedText() || echoMode() != QLineEdit::Normal)
        return;
    // The same checks as copyText come first, so del() removes only a selection that was just
    // copied.
    copyText();
    del();
}

namespace {

// A text of Qt's own standard menu, as Qt's translation gives it (through
// a variable, so that lupdate leaves it to Qt's translation).
QString qtMenuText(const char* text)
{
    return QLineEdit::tr(text);
}

} // namespace

QMenu* OneLineEdit::createContextMenu()
{
    QMenu* menu = createStandardContextMenu();
    // The standard actions are known by their texts, which Qt itself gives them.
    for (QAction* action : menu->actions()) {
        // Qt appends the shortcut after a tab, so "&Paste\tCtrl+V" is compared as "&Paste".
        const QString label = action->text().section(u'\t', 0, 0);
        void (OneLineEdit::*handler)() = nullptr;
        // Paste is always replaced; copy and cut keep Qt's own handlers unless the edit is secret.
        if (label == qtMenuText("&Paste"))
            handler = &OneLineEdit::pasteFirstLine;
        else if (secret_ && label == qtMenuText("&Copy"))
            handler = &OneLineEdit::copyText;
        else if (secret_ && label == qtMenuText("Cu&t"))
            handler = &OneLineEdit::cutText;
        if (handler == nullptr)
            continue;
        // This drops the action's connections to this edit, so Qt's own slot no longer fires
        // beside the new handler.
        action->disconnect(this);
        connect(action, &QAction::triggered, this, handler);
    }
    return menu;
}

void OneLineEdit::keyPressEvent(QKeyEvent* event)
{
    // In a read-only edit the key falls through to QLineEdit, which does not paste there.
    if (event->matches(QKeySequence::Paste) && !isReadOnly()) {
        pasteFirstLine();
        event->accept();
        return;
    }
    if (secret_ && event->matches(QKeySequence::Copy)) {
        copyText();
        event->accept();
        return;
    }
    if (secret_ && event->matches(QKeySequence::Cut) && !isReadOnly()) {
        cutText();
        event->accept();
        return;
    }
    QLineEdit::keyPressEvent(event);
}

void OneLineEdit::contextMenuEvent(QContextMenuEvent* event)
{
    QMenu* menu = createContextMenu();
    // popup returns at once, so the menu built for each right click frees itself when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
    event->accept();
}

void OneLineEdit::mouseReleaseEvent(QMouseEvent* event)
{
    // A middle click on X11 pastes the primary selection.
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (event->button() == Qt::MiddleButton && !isReadOnly() && clipboard->supportsSelection()) {
        // Deselecting first makes the middle click add the selection's first line instead of
        // replacing the selected text.
        deselect();
        insert(firstLine(clipboard->text(QClipboard::Selection)));
        event->accept();
        return;
    }
    QLineEdit::mouseReleaseEvent(event);
}

void OneLineEdit::dropEvent(QDropEvent* event)
{
    const QMimeData* dropped = event->mimeData();
    // A drop with no text, or with no line break, goes to QLineEdit unchanged, with all of its
    // data formats.
    if (dropped == nullptr || !dropped->hasText() ||
        firstLine(dropped->text()) == dropped->text()) {
        QLineEdit::dropEvent(event);
        return;
    }
    QMimeData cut;
    cut.setText(firstLine(dropped->text()));
    // A copy of the event that carries only the first line, so QLineEdit inserts just that.
    QDropEvent drop(event->position(), event->possibleActions(), &cut, event->buttons(),
                    event->modifiers(), event->type());
    drop.setDropAction(event->proposedAction());
    QLineEdit::dropEvent(&drop);
    // QLineEdit's answer is copied back, so the drag source learns what was done.
    event->setDropAction(drop.dropAction());
    event->setAccepted(drop.isAccepted());
}

void OneLineEdit::markSelectionSecret()
{
    QClipboard* clipboard = QGuiApplication::clipboard();
    if (!clipboard->supportsSelection() || !clipboard->ownsSelection() || !hasSelectedText())
        return;
    const QMimeData* selection = clipboard->mimeData(QClipboard::Selection);
    // The hint check ends the loop that setMimeData starts by raising selectionChanged again. The
    // text check leaves alone a selection this edit does not hold.
    if (selection == nullptr || hasSecretHint(*selection) || selection->text() != selectedText())
        return;
    clipboard->setMimeData(makeSecretTextMimeData(selectedText()), QClipboard::Selection);
}

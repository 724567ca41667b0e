/*
 * A fixed-size dialog that takes a new set's name and character list. exchangeData copies setName
 * and listText into the edits (false) or back out of them (true). Each opening runs it both ways
 * and places the dialog around the cursor. accept trims the name and refuses a reserved one with a
 * stop message, leaving the dialog open; otherwise setName and listText hold the fields once it
 * closes. Enter in the list edit reaches accept through eventFilter.
 */
#include "ui/add_set_dlg.h"

#include <QCursor>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "charsets/char_set_table.h"
#include "charsets/white_space.h"
#include "engine/version.h"
#include "ui/add_entry.h"
#include "ui/dialog_units.h"
#include "ui/fixed_window_size.h"
#include "ui/one_line_edit.h"
#include "ui/plain_text.h"
#include "ui/ui_seams.h"

DLGaddset::DLGaddset(UiSeams& seams, QWidget* parent) : QDialog(parent), seams_(seams)
{
    const DialogUnits& du = ShellDlg8;
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("文字セットの追加"));
    setFont(templateFont(QStringLiteral("MS Shell Dlg"), 8));
    // Every geometry here is given in dialog units through du, so the layout follows the template
    // font set just above.
    setFixedWindowSize(*this, QSize(du.px(297), du.py(111)));

    auto* registerButton = new QPushButton(tr("登録"), this);
    registerButton->setGeometry(du.rect(170, 86, 50, 14));
    registerButton->setDefault(true);
    // Kept so that setVisible can give it the focus on each opening.
    registerButton_ = registerButton;
    auto* cancel = new QPushButton(tr("キャンセル"), this);
    cancel->setGeometry(du.rect(230, 86, 50, 14));

    listEdit = new QPlainTextEdit(this);
    listEdit->setGeometry(du.rect(10, 55, 279, 25));
    listEdit->setLineWrapMode(QPlainTextEdit::NoWrap);
    listEdit->setTabChangesFocus(true);
    listEdit->document()->setDocumentMargin(1);
    // The filter below turns Enter in the list into registering, instead of a new line.
    listEdit->installEventFilter(this);

    templateLabel(this, du, tr("文字リスト"), QRect(7, 43, 33, 8))->setBuddy(listEdit);
    QLabel* nameLabel = templateLabel(this, du, tr("文字セット名"), QRect(7, 10, 50, 8));
    nameEdit = new OneLineEdit(this);
    nameEdit->setGeometry(du.rect(11, 20, 136, 14));
    nameLabel->setBuddy(nameEdit);

    connect(registerButton, &QPushButton::clicked, this, &DLGaddset::accept);
    connect(cancel, &QPushButton::clicked, this, &DLGaddset::reject);
}

void DLGaddset::exchangeData(bool save)
{
    if (save) {
        setName = nameEdit->text();
        listText = plainTextOf(*listEdit);
    } else {
        nameEdit->setText(setName);
        setPlainTextOf(*listEdit, listText);
    }
}

void DLGaddset::setVisible(bool visible)
{
    if (visible && !isVisible()) {
        // Every opening shows the fields as they stand, then reads them back.
        exchangeData(false);
        exchangeData(true);
        // Centred on the cursor: at (800, 600), a 400 by 200 dialog starts at (600, 500).
        QPoint topLeft = QCursor::pos() - QPoint(width() / 2, height() / 2);
        // With no screen under the cursor, the centred position is used unclamped.
        if (const QScreen* screen = QGuiApplication::screenAt(QCursor::pos())) {
            const QRect area = screen->availableGeometry();
            // std::max keeps the upper bound from falling below the lower one, which std::clamp
            // requires, when the dialog is wider or taller than the available area.
            topLeft.setX(std::clamp(topLeft.x(), area.left(),
                                    std::max(area.left(), area.right() - width())));
            topLeft.setY(std::clamp(topLeft.y(), area.top(),
                                    std::max(area.top(), area.bottom() - height())));
        }
        move(topLeft);
    }
    QDialog::setVisible(visible);
    if (visible)
        registerButton_->setFocus();
}

void DLGaddset::accept()
{
    exchangeData(true);
    // The name is trimmed and written back into the edit, so "  web " shows as "web" even when the
    // name is then refused.
    setName = QString::fromStdU16String(trimWhiteSpace(setName.toStdU16String()));
    exchangeData(false);
    // The add entry's text in any language: a window in that language would
    // show the set and the entry alike.
    if (setName.toStdU16String() == AddEntryName || addEntryTexts().contains(setName)) {
        seams_.stop(this, tr("トヴリク %1").arg(QLatin1StringView(TovrikVersion)),
                    tr("指定されたセット名は予約語のため登録できません"));
        // Refused: the dialog stays open with the fields as they stand.
        return;
    }
    // Read again so that setName and listText match the edits the caller finds after closing.
    exchangeData(true);
    QDialog::accept();
}

bool DLGaddset::eventFilter(QObject* watched, QEvent* event)
{
    // Enter in the list edit registers, as the dialog's default button.
    if (watched == listEdit && event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        // Both the main Return key and the keypad Enter register.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) {
            accept();
            // Consumed, so the list edit never receives the key.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

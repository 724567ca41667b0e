/*
 * Builds the owner key dialog: two masked entries, a strength line, fingerprints of the current
 * and the new key, and a button that makes a random key. Each change to the key entry runs
 * followEdit and then showStrength. followEdit hides a made key again once it is edited.
 * showStrength refreshes the estimate, the fingerprint and the entry's accessible description.
 * generated_ ties these together with generateKey and accept: while the entry holds the made key,
 * no estimate shows, and OK asks whether the key was written down rather than whether a weak key
 * is wanted.
 */
#include "ui/owner_key_dlg.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

#include "engine/generated_key.h"
#include "engine/key_fingerprint.h"
#include "settings/key_strength.h"
#include "text/control_characters.h"
#include "text/qt_text.h"
#include "ui/one_line_edit.h"
#include "ui/ui_seams.h"
#include "ui/wayland_seat.h"

namespace {

QLabel* wrappedLabel(const QString& text, QWidget* parent)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    label->setTextFormat(Qt::PlainText);
    return label;
}

QLineEdit* keyField(QWidget* parent)
{
    // A OneLineEdit, so a pasted key loses any line break.
    auto* edit = new OneLineEdit(parent);
    edit->setEchoMode(QLineEdit::Password);
    // No input method: it would show, and might keep, what is typed.
    edit->setAttribute(Qt::WA_InputMethodEnabled, false);
    return edit;
}

// A label for a fingerprint, which a screen reader says digit by digit.
QLabel* fingerprintField(QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

void showFingerprint(QLabel* label, const QString& caption, const QString& key)
{
    // For an empty key the label and its accessible name are cleared; showStrength then finds an
    // empty spoken part.
    if (key.isEmpty()) {
        label->clear();
        label->setAccessibleName(QString());
        return;
    }
    const std::u16string code = ownerKeyFingerprint(fromQ(key));
    label->setText(caption + QStringLiteral(": ") + toQ(code));
    // The visible text shows the code as it is; the accessible name uses the spoken form.
    label->setAccessibleName(caption + u' ' + toQ(spokenFingerprint(code)));
}

} // namespace

COwnerKeyDlg::COwnerKeyDlg(UiSeams& seams, QString ownerName, QWidget* parent)
    : QDialog(parent), seams_(seams), ownerName_(std::move(ownerName))
{
    // Only a title, a system menu and a close button are kept on the window frame.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setWindowTitle(tr("所有者キーの設定"));
    if (parent)
        setFont(parent->font());

    auto* layout = new QVBoxLayout(this);
    // The dialog takes exactly its content's size. The fixed label widths keep the wrapped texts
    // near 56 average characters instead of letting them widen it.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    QLabel* about = wrappedLabel(tr("所有者キーは、すべてのパスワードに混ぜる秘密の文字列です。"
                                    "キーを変えると、すべてのパスワードが変わります。"),
                                 this);
    QLabel* advice =
        wrappedLabel(tr("%1 ビット以上の強さを勧めます。たとえば、ダイスウェアの単語 %2 個を"
                        "空白で区切ったもの、またはランダムな英数字 %3 文字です。")
                         .arg(AdvisedKeyBits)
                         .arg(AdvisedKeyWords)
                         .arg(AdvisedKeyCharacters),
                     this);
    for (QLabel* label : {about, advice}) {
        label->setFixedWidth(fontMetrics().averageCharWidth() * 56);
        layout->addWidget(label);
    }
    currentLabel = fingerprintField(this);
    currentLabel->setObjectName(QStringLiteral("currentLabel"));
    // Hidden until showCurrentKey gets a non-empty key.
    currentLabel->hide();
    layout->addWidget(currentLabel);

    auto* form = new QFormLayout;
    keyEdit = keyField(this);
    keyEdit->setObjectName(QStringLiteral("keyEdit"));
    repeatEdit = keyField(this);
    repeatEdit->setObjectName(QStringLiteral("repeatEdit"));
    form->addRow(tr("所有者キー(&K)"), keyEdit);
    form->addRow(tr("もう一度(&R)"), repeatEdit);
    // Names without the access keys' brackets, which a screen reader would spell out.
    keyEdit->setAccessibleName(tr("所有者キー"));
    repeatEdit->setAccessibleName(tr("所有者キーの確認"));
    layout->addLayout(form);

    strengthLabel = new QLabel(this);
    strengthLabel->setObjectName(QStringLiteral("strengthLabel"));
    layout->addWidget(strengthLabel);
    fingerprintLabel = fingerprintField(this);
    fingerprintLabel->setObjectName(QStringLiteral("fingerprintLabel"));
    layout->addWidget(fingerprintLabel);

    generateButton = new QPushButton(tr("キーを作る(&G)"), this);
    generateButton->setObjectName(QStringLiteral("generateButton"));
    // Not auto-default, so the button never takes Enter away from OK.
    generateButton->setAutoDefault(false);
    layout->addWidget(generateButton, 0, Qt::AlignLeft);
    writeDownLabel = wrappedLabel(tr("作ったキー（%1 ビット）を紙に書き留めてください。ハイフンも"
                                     "キーの一部です。別の機械では、このキーを入力して指紋が同じか"
                                     "を確かめます。")
                                      .arg(GeneratedKeyBits),
                                  this);
    writeDownLabel->setObjectName(QStringLiteral("writeDownLabel"));
    writeDownLabel->setFixedWidth(fontMetrics().averageCharWidth() * 56);
    writeDownLabel->hide();
    layout->addWidget(writeDownLabel);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    buttons->addButton(tr("キャンセル"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &COwnerKeyDlg::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &COwnerKeyDlg::reject);
    // followEdit is connected before showStrength, so an edited made key has already left
    // generated_ when its strength is estimated.
    connect(keyEdit, &QLineEdit::textChanged, this, &COwnerKeyDlg::followEdit);
    connect(keyEdit, &QLineEdit::textChanged, this, &COwnerKeyDlg::showStrength);
    connect(generateButton, &QPushButton::clicked, this, &COwnerKeyDlg::generateKey);
    // textChanged does not fire for the empty starting text, so the first display is made here.
    showStrength();
    // Without a seat nobody can type, and an empty key field with the focus
    // would end the program as it draws its cursor (see hasInputSeat); the
    // focus waits on OK until a click into the field.
    if (hasInputSeat())
        keyEdit->setFocus();
    else
        ok->setFocus();
}

std::optional<int> COwnerKeyDlg::bitsOf(const QString& key) const
{
    const std::optional<double> estimate = estimatedKeyBits(fromQ(key), fromQ(ownerName_));
    if (!estimate)
        return std::nullopt;
    // The estimate is rounded down: 63.9 bits becomes 63, so a key just short of the advice is
    // never counted as meeting it.
    return static_cast<int>(std::floor(*estimate));
}

void COwnerKeyDlg::showCurrentKey(std::u16string_view key)
{
    showFingerprint(currentLabel, tr("今のキーの指紋"), toQ(key));
    currentLabel->setVisible(!key.empty());
}

// The strength and the fingerprint as the key is typed, also as the key
// field's description, so that a screen reader says them with the field.
// A made key needs no estimate.
void COwnerKeyDlg::showStrength()
{
    const QString key = keyEdit->text();
    const std::optional<int> bits = bitsOf(key);
    QString text;
    // Both an empty key and the made key get no strength text. The label stays visible, possibly
    // empty, whenever an estimator exists.
    if (bits && !key.isEmpty() && key != generated_)
        text = *bits < AdvisedKeyBits ? tr("強さ: 約 %1 ビット（勧める %2 ビットに足りません）")
                                            .arg(*bits)
                                            .arg(AdvisedKeyBits)
                                      : tr("強さ: 約 %1 ビット").arg(*bits);
    strengthLabel->setText(text);
    strengthLabel->setVisible(bits.has_value());
    showFingerprint(fingerprintLabel, tr("キーの指紋"), key);
    const QString spoken = fingerprintLabel->accessibleName();
    // One line each, which a screen reader says with a pause between.
    keyEdit->setAccessibleDescription(text.isEmpty() || spoken.isEmpty() ? text + spoken
                                                                         : text + u'\n' + spoken);
}

void COwnerKeyDlg::generateKey()
{
    // Random bytes come through seams_.randomBytes; when none can be had, generateOwnerKey gives
    // nothing and the user is warned.
    const std::optional<std::u16string> key = generateOwnerKey(
        [this](std::span<std::uint8_t> bytes) { return seams_.randomBytes(bytes); });
    if (!key) {
        seams_.warning(this, tr("システムの乱数を得られなかったため、キーを作れませんでした。"));
        return;
    }
    // Shown as it is, to be written down.
    generated_ = toQ(*key);
    keyEdit->setEchoMode(QLineEdit::Normal);
    repeatEdit->setEchoMode(QLineEdit::Normal);
    keyEdit->setText(generated_);
    repeatEdit->setText(generated_);
    writeDownLabel->show();
    // The key and its fingerprint are what a screen reader says next.
    keyEdit->setFocus();
    // Focus, then deselect and home, leave the cursor at the key's start with nothing selected.
    keyEdit->deselect();
    keyEdit->home(false);
}

void COwnerKeyDlg::followEdit()
{
    // Nothing to undo when no key was made, or when the entry still holds it, as during
    // generateKey's own setText.
    if (generated_.isEmpty() || keyEdit->text() == generated_)
        return;
    // A key the user types is hidden again, as any typed key is.
    generated_.clear();
    keyEdit->setEchoMode(QLineEdit::Password);
    repeatEdit->setEchoMode(QLineEdit::Password);
    // The repeat entry is cleared so the edited key must be typed twice; otherwise it would still
    // hold the made key.
    repeatEdit->clear();
    writeDownLabel->hide();
}

void COwnerKeyDlg::refocus(QLineEdit* edit)
{
    edit->setFocus();
    // Selecting all lets the next keystroke replace the rejected entry.
    edit->selectAll();
}

void COwnerKeyDlg::accept()
{
    const QString key = keyEdit->text();
    if (key.isEmpty()) {
        seams_.warning(this, tr("所有者キーが空です。空のキーでは、ほかの設定を知る人なら誰でも"
                                "同じパスワードを作れます。"));
        refocus(keyEdit);
        return;
    }
    if (holdsControlCharacters(fromQ(key))) {
        seams_.warning(this, tr("所有者キーに制御文字（タブ、改行など）は使えません。"));
        refocus(keyEdit);
        return;
    }
    // The checks run in order: empty, control characters, then agreement. Only a mismatch clears
    // the repeat entry.
    if (repeatEdit->text() != key) {
        seams_.warning(this, tr("2 回入力したキーが違います。もう一度入力してください。"));
        repeatEdit->clear();
        refocus(repeatEdit);
        return;
    }
    if (key == generated_) {
        // A made key that is not written down is lost with this dialog.
        if (!seams_.confirm(this,
                            tr("作ったキーを書き留めましたか？ 書き留めていないと、"
                               "別の機械で同じパスワードを作れず、この機械の設定が失われると"
                               "パスワードも失われます。"),
                            tr("書き留めた(&W)"))) {
            // Focus returns without a selection, leaving the made key visible to be written down.
            keyEdit->setFocus();
            return;
        }
    } else if (const std::optional<int> bits = bitsOf(key); bits && *bits < AdvisedKeyBits) {
        const bool chosen = seams_.confirm(
            this,
            tr("この所有者キーの強さは約 %1 ビットで、勧める %2 ビットに足りません。"
               "パスワードが一つ漏れると、キーを手元で総当たりされるおそれがあります。")
                .arg(*bits)
                .arg(AdvisedKeyBits),
            tr("このキーにする(&S)"));
        if (!chosen) {
            refocus(keyEdit);
            return;
        }
    }
    // ownerKey is set only after every check has passed.
    ownerKey = key;
    QDialog::accept();
}

#include "ui/digits_edit.h"

#include <QApplication>
#include <QInputMethodEvent>
#include <QValidator>

namespace {

// Digits only, once full-width digits are made ASCII; the empty text too,
// so that an edit can be cleared to be typed again.
class DigitsValidator : public QValidator {
public:
    using QValidator::QValidator;

    State validate(QString& input, int&) const override
    {
        input = DigitsEdit::asciiDigits(input);
        for (QChar c : input)
            if (c < u'0' || c > u'9')
                return Invalid;
        return Acceptable;
    }
};

} // namespace

DigitsEdit::DigitsEdit(QWidget* parent) : OneLineEdit(parent)
{
    setValidator(new DigitsValidator(this));
    setAttribute(Qt::WA_InputMethodEnabled, false);
    setInputMethodHints(Qt::ImhDigitsOnly);
    connect(this, &QLineEdit::inputRejected, this, [this] {
        rejected_ = true;
        emit refused();
    });
    connect(this, &DigitsEdit::refused, this, [] { QApplication::beep(); });
}

QString DigitsEdit::asciiDigits(QString text)
{
    for (QChar& c : text)
        if (c >= QChar(0xFF10) && c <= QChar(0xFF19))
            c = QChar(u'0' + (c.unicode() - 0xFF10));
    return text;
}

// An input method that still sends its text (a platform that ignores the
// edit's wish for none) commits through here: full-width digits go in as
// ASCII through the validator; a refused commit leaves the edit as it was
// before the composition, which had taken its selection away.
void DigitsEdit::inputMethodEvent(QInputMethodEvent* event)
{
    if (!composing_)
        before_ = {text(), selectionStart(), static_cast<int>(selectedText().size()),
                   cursorPosition()};
    rejected_ = false;
    OneLineEdit::inputMethodEvent(event);
    composing_ = !event->preeditString().isEmpty();
    if (rejected_ && !composing_ && text() != before_.text) {
        setText(before_.text);
        if (before_.selectionStart >= 0)
            setSelection(before_.selectionStart, before_.selectionLength);
        else
            setCursorPosition(before_.cursor);
    }
}

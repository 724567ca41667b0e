#pragma once

#include <QString>

#include "ui/one_line_edit.h"

// A one-line edit for a number in decimal digits. It takes no input method:
// one would show what is typed as a preedit and commit it in full-width
// form. Full-width digits (typed, pasted, dropped or committed by an input
// method) become their ASCII digits; anything else is refused with a beep,
// and the edit keeps what it held.
class DigitsEdit : public OneLineEdit {
    Q_OBJECT
public:
    explicit DigitsEdit(QWidget* parent = nullptr);

    // The text with each full-width digit made ASCII.
    static QString asciiDigits(QString text);

signals:
    // A change was refused; the edit beeps.
    void refused();

protected:
    void inputMethodEvent(QInputMethodEvent* event) override;

private:
    // The text and selection before an input method began composing, which
    // a refused commit gives back (the composition took the selection away).
    struct Before {
        QString text;
        int selectionStart = -1;
        int selectionLength = 0;
        int cursor = 0;
    };
    Before before_;
    bool composing_ = false;
    bool rejected_ = false;
};

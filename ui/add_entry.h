#pragma once

#include <QCoreApplication>
#include <QStringList>

#include "ui/qt_translation.h"

// The set selector's last entry, which opens the add dialog, in the
// window's language. Whatever the language, the table stores it as
// AddEntryName.
inline const char* const AddEntryText = QT_TRANSLATE_NOOP("CVeldraDlg", "（追加）");

inline QString addEntryText()
{
    return QCoreApplication::translate("CVeldraDlg", AddEntryText);
}

// The add entry in every language of the window: no set may take one of
// these names, or a window in that language would show two entries alike.
inline QStringList addEntryTexts(const QStringList& folders = translationFolders())
{
    return textInEveryLanguage("CVeldraDlg", AddEntryText, folders);
}

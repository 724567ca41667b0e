#pragma once

#include <QCoreApplication>
#include <QString>

// The application's name, in the window's language: the caption of its
// warning boxes.
inline QString applicationTitle()
{
    return QCoreApplication::translate("CVeldraDlg", "トヴリク");
}

// "トヴリク (" + name + "さん用)": the title names whose passwords these are.
inline QString makeWindowTitle(const QString& ownerName)
{
    return QCoreApplication::translate("CVeldraDlg", "トヴリク (%1さん用)").arg(ownerName);
}

// Qt reads "[*]" in a title as the place of the modified marker and drops
// it; doubled, it shows once, so the title shows the owner name as given.
inline QString literalTitle(QString title)
{
    return title.replace(QStringLiteral("[*]"), QStringLiteral("[*][*]"));
}

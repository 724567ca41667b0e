/*
 * Wraps one-line help text at word boundaries to a fixed width, keeping the no-break spaces made
 * by unbroken() inside a word until the lines are built.
 */
#include "cli/common/help_text.h"

namespace {

constexpr qsizetype HelpWidth = 79;
constexpr char16_t NoBreakSpace = u'\u00A0';

} // namespace

QString unbroken(const QString& text)
{
    QString kept = text;
    return kept.replace(u' ', NoBreakSpace);
}

QString wrapped(const QString& text, int indent)
{
    const QString margin(indent, u' ');
    QString result;
    QString line;
    for (const QString& word : text.split(u' ', Qt::SkipEmptyParts)) {
        // A word starts a new line when indent, line, one space and word together would pass the
        // width. For example, indent 2, a 3-character line and a 74-character word make 80. A
        // longer word still sits alone on its line.
        if (!line.isEmpty() && indent + line.size() + 1 + word.size() > HelpWidth) {
            result += margin + line + u'\n';
            line.clear();
        }
        line += (line.isEmpty() ? QString() : QStringLiteral(" ")) + word;
    }
    result += margin + line + u'\n';
    return result.replace(NoBreakSpace, u' ');
}

QString helpParagraphs(const QStringList& paragraphs)
{
    QStringList shown;
    for (const QString& paragraph : paragraphs)
        if (!paragraph.isEmpty())
            shown.push_back(wrapped(paragraph).chopped(1));
    return shown.join(QStringLiteral("\n\n"));
}

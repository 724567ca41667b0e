#pragma once

#include <QString>
#include <QStringList>

// The help's texts are made of whole sentences: what a platform or a build
// says differently is a paragraph or a sentence of its own, chosen whole,
// never a clause cut out of a shared sentence. The texts are written on
// one line and wrapped here, so that a sentence added or left out leaves no
// ragged lines behind.

// The text with its spaces made no-break spaces, so that a path or a
// registry key stays on one line when wrapped; wrapped() turns them back
// into spaces.
QString unbroken(const QString& text);

// The words of text in lines of at most 79 characters, each line indented
// by indent spaces and ended by a line feed.
QString wrapped(const QString& text, int indent = 0);

// The paragraphs that are not empty, each wrapped, with a blank line
// between them and no line feed after the last.
QString helpParagraphs(const QStringList& paragraphs);

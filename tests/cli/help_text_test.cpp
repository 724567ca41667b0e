#include "cli/common/help_text.h"

#include <gtest/gtest.h>

#include <sstream>

#include "cli/tovrik-gen/gen_command.h"
#include "cli/tovrik-settings/run_settings.h"
#include "settings/key_strength.h"
#include "tests/support/text_lines.h"

namespace {

TEST(HelpText, WrapsWordsAndKeepsUnbrokenTextOnOneLine)
{
    const QString path = unbroken(QStringLiteral("$XDG_CONFIG_HOME/Ostrel Applications/x.conf"));
    const QString text = helpParagraphs({
        QStringLiteral("The store: ") + path + QStringLiteral(" (") + QString(60, u'x') +
            QStringLiteral(") and some more words to wrap."),
        QString(),
        QStringLiteral("Second."),
    });
    EXPECT_EQ(text.toStdString(),
              (QStringLiteral("The store: $XDG_CONFIG_HOME/Ostrel Applications/x.conf\n(") +
               QString(60, u'x') + QStringLiteral(") and some more\nwords to wrap.\n\nSecond."))
                  .toStdString());
    EXPECT_EQ(wrapped(QStringLiteral("one two three"), 4).toStdString(), "    one two three\n");
}

// The help's prose, each paragraph, command and option description whole
// (joined across its wrapped lines): the usage line, the headings and the
// synopses of commands and options are left out.
std::vector<std::string> helpBlocks(const std::string& help)
{
    std::vector<std::string> blocks;
    bool inBlock = false;
    const std::vector<std::string> all = lines(help);
    for (std::size_t i = 1; i < all.size(); ++i) {
        const std::string& line = all[i];
        const std::size_t indent = line.find_first_not_of(' ');
        const bool heading = indent == 0 && line.ends_with(':') && line.find(' ') == line.npos;
        if (indent == std::string::npos || heading) {
            inBlock = false;
            continue;
        }
        const std::string text = line.substr(indent);
        if (indent == 2) {
            // An option's names with its description after them, or a
            // command's synopsis with its description on the lines below.
            const std::size_t gap = text.find("  ");
            inBlock = gap != std::string::npos;
            if (inBlock)
                blocks.push_back(text.substr(text.find_first_not_of(' ', gap)));
        } else if (inBlock) {
            blocks.back() += ' ' + text;
        } else {
            blocks.push_back(text);
            inBlock = true;
        }
    }
    return blocks;
}

// What makes a sentence look cut: a start in lower case (a clause's
// continuation), or no full stop at the end or before the next sentence.
std::string sentenceProblem(const std::string& block)
{
    const auto lowerStart = [](const std::string& text, std::size_t at) {
        // A command or option named first is spelt as it is typed.
        const std::string word = text.substr(at, text.find(' ', at) - at);
        return text[at] >= 'a' && text[at] <= 'z' && word.find('-') == std::string::npos;
    };
    if (lowerStart(block, 0))
        return "begins in lower case";
    if (!block.ends_with('.'))
        return "does not end with a full stop";
    for (std::size_t at = block.find(". "); at != std::string::npos; at = block.find(". ", at + 1))
        if (lowerStart(block, at + 2))
            return "a sentence begins in lower case";
    return {};
}

// The text with every run of spaces and line feeds made one space.
std::string flattened(const std::string& text)
{
    std::string flat;
    for (const char c : text)
        if (c != ' ' && c != '\n')
            flat += c;
        else if (!flat.empty() && flat.back() != ' ')
            flat += ' ';
    return flat;
}

std::string helpOf(bool gen)
{
    std::ostringstream out, err;
    const ExitStatus status = gen ? runGen({"--help"}, out, err, GenEnvironment{})
                                  : runSettings({"--help"}, out, err, SettingsEnvironment{});
    EXPECT_EQ(status, ExitStatus::Ok) << err.str();
    return out.str();
}

// Each program's help says what this build does, and only that, in whole
// sentences. The same test runs in the Windows build under Wine.
TEST(Help, IsTrueOfThisBuildInWholeSentences)
{
    for (const bool gen : {true, false}) {
        const std::string help = helpOf(gen);
        const std::string flat = flattened(help);
        SCOPED_TRACE(help);
        const std::vector<std::string> blocks = helpBlocks(help);
        EXPECT_GE(blocks.size(), 5u);
        for (const std::string& block : blocks)
            EXPECT_EQ(sentenceProblem(block), "") << block;

#if defined(_WIN32)
        // The store is the registry key that holds the values.
        EXPECT_NE(
            flat.find("The store: the registry key "
                      "HKEY_CURRENT_USER\\Software\\Ostrel Applications\\tovrik\\setting102."),
            std::string::npos);
        for (const char* linuxOnly : {"XDG", ".config", "~", "/", "writable by others"})
            EXPECT_EQ(flat.find(linuxOnly), std::string::npos) << linuxOnly;
#elif defined(__linux__)
        EXPECT_NE(flat.find("The store: $XDG_CONFIG_HOME/Ostrel Applications/tovrik.conf"),
                  std::string::npos);
        EXPECT_NE(flat.find("writable by others, is not safe to use"), std::string::npos);
        // The registry only as what export writes and import reads.
        for (std::size_t at = flat.find("registry"); at != std::string::npos;
             at = flat.find("registry", at + 1))
            EXPECT_EQ(flat.substr(at, 15), "registry export") << flat.substr(at, 40);
        const std::size_t key = flat.find("HKEY");
        if (key != std::string::npos) {
            EXPECT_NE(flat.rfind("registry export for", key), std::string::npos);
        }
#endif
    }

    // set-owner-key promises a warning only where the build can give one.
    EXPECT_EQ(estimatesKeyStrength(), estimatedKeyBits(u"x", u"").has_value());
    const std::string settings = flattened(helpOf(false));
    EXPECT_EQ(settings.find("strength is estimated") != std::string::npos, estimatesKeyStrength());
    EXPECT_EQ(settings.find("does not estimate") != std::string::npos, !estimatesKeyStrength());
}

} // namespace

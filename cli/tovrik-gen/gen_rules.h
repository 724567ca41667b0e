#pragma once

#include <QCommandLineParser>

#include <optional>
#include <ostream>
#include <string>
#include <string_view>

#include "base/result.h"
#include "cli/tovrik-gen/gen_inputs.h"
#include "cli/tovrik-gen/gen_options.h"
#include "engine/generate.h"
#include "siterules/site_rules.h"

// tovrik-gen with a site's rules: which rules apply, the inputs they
// choose, and the candidates that fit them.

// Longest rules file read; a longer one is refused.
inline constexpr std::size_t MaxRulesFileBytes = 1024 * 1024;

// The rules that a rules file gives the seed: one "SEED<TAB>RULES" line per
// seed, lines starting with '#' and blank lines skipped, CR LF read as LF.
// Nothing when the file has no line for the seed. The whole file is
// checked: a line without a tab, a seed given twice or rules that are
// refused fail with the line (and column) named.
Result<std::optional<SiteRules>> rulesFromFile(std::u16string_view text, std::u16string_view seed);

// The rules of this run (--rules, or the line of --rules-file for the seed
// that the inputs use); nothing when there are none. Throws a UsageError
// for rules that are refused, a CommandFailure for a file that cannot be
// read.
std::optional<SiteRules> chosenRules(const QCommandLineParser& parser, const GenOptions& options,
                                     const GenerationRequest& request);

// The rules' list, length and complexity, where the options give none;
// those given are checked against the rules. Throws a UsageError for
// options that conflict with the rules, a CommandFailure (NoFit) for rules
// that allow no length the engine makes.
void applyRules(const SiteRules& rules, const QCommandLineParser& parser, const GenOptions& options,
                GenerationRequest& request);

// The numbers (from 1) of the candidates that fit. Throws a CommandFailure
// (NoFit) that names the rule failed most often and what to change when
// none does.
std::vector<int> fittingCandidates(const SiteRules& rules, const Passwords& passwords,
                                   const GenerationRequest& request);

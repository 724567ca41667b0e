// The page's way into the engine: plain C functions over texts held here.
// The page writes its inputs as UTF-16 into buffers that this file hands
// out, runs a generation, and reads every text back from one output buffer.
#include <array>
#include <cstdint>
#include <ctime>
#include <optional>
#include <span>
#include <string>

#include "charsets/char_list.h"
#include "charsets/char_set_table.h"
#include "engine/generate.h"
#include "engine/key_fingerprint.h"
#include "engine/numeric_seed.h"
#include "engine/report.h"
#include "siterules/rule_fit.h"
#include "siterules/site_rules.h"

namespace {

enum Field {
    OwnerNameField,
    OwnerKeyField,
    SeedTextField,
    ListTextField,
    RulesTextField,
    FieldCount
};

struct Bridge {
    std::array<std::u16string, FieldCount> fields;
    // The list whose display form the page's list field shows.
    std::u16string list;
    SeedNumbers seedNumbers{};
    // The last generation, kept for its report.
    std::optional<GenerationRequest> request;
    std::optional<Passwords> passwords;
    std::u16string output;
    // The site's rules that the rules field gave at its last reading.
    std::optional<SiteRules> rules;
    RulesError rulesError;
    BrokenRule::Kind mostBrokenKind = BrokenRule::MinLength;
};

Bridge bridge;

// Overwrites a text's units before it is dropped, so that owner texts and
// passwords do not linger in the module's memory.
void wipe(std::u16string& text)
{
    volatile char16_t* unit = text.data();
    for (std::size_t i = 0; i < text.size(); ++i)
        unit[i] = 0;
    text.clear();
}

void wipe(GenerationRequest& request)
{
    wipe(request.ownerName);
    wipe(request.ownerKey);
    wipe(request.seedText);
    wipe(request.charList);
    volatile std::uint32_t* number = request.seedNumbers.data();
    for (std::size_t i = 0; i < request.seedNumbers.size(); ++i)
        number[i] = 0;
}

void dropLastGeneration()
{
    if (bridge.request)
        wipe(*bridge.request);
    if (bridge.passwords)
        for (std::u16string& password : *bridge.passwords)
            wipe(password);
    bridge.request.reset();
    bridge.passwords.reset();
}

int setOutput(std::u16string_view text)
{
    wipe(bridge.output);
    bridge.output.assign(text);
    return static_cast<int>(bridge.output.size());
}

} // namespace

extern "C" {

// Room for `units` units of one input text; the page fills all of it.
char16_t* tovrik_input(int field, int units)
{
    if (field < 0 || field >= FieldCount || units < 0)
        return nullptr;
    std::u16string& text = bridge.fields[static_cast<std::size_t>(field)];
    wipe(text);
    text.resize(static_cast<std::size_t>(units));
    return text.data();
}

// The seven seed numbers, for the page to write.
std::uint32_t* tovrik_seed_numbers()
{
    return bridge.seedNumbers.data();
}

// The output text of the last call that returned a length.
const char16_t* tovrik_output()
{
    return bridge.output.data();
}

// The length of that output text, for calls that return something else.
int tovrik_output_length()
{
    return static_cast<int>(bridge.output.size());
}

// The built-in list, normalised, in the form the list field shows; it
// becomes the field's list.
int tovrik_default_list_display()
{
    bridge.list = normalizeCharList(DefaultCharList);
    return setOutput(makeListDisplay(bridge.list));
}

// The list that the list text gives, as the window's list edit reads it back
// (the field's list while the text is still its display form), in the form
// the field shows; it becomes the field's list.
int tovrik_list_display()
{
    bridge.list = listFromDisplay(bridge.fields[ListTextField], bridge.list);
    return setOutput(makeListDisplay(bridge.list));
}

// Makes the sixteen passwords from the inputs; 1 when done, 0 when the
// list is empty or the length lies outside 4..99 (nothing is kept then).
int tovrik_generate(int stringSeedMode, int complexity, int length)
{
    dropLastGeneration();

    GenerationRequest request;
    request.ownerName = bridge.fields[OwnerNameField];
    request.ownerKey = bridge.fields[OwnerKeyField];
    request.stringSeedMode = stringSeedMode != 0;
    request.seedText = bridge.fields[SeedTextField];
    request.seedNumbers = bridge.seedNumbers;
    request.complexity = complexity != 0;
    request.charList = listFromDisplay(bridge.fields[ListTextField], bridge.list);
    request.length = length;
    std::optional<Passwords> passwords = GeneratePasswords(request);
    if (!passwords) {
        wipe(request);
        return 0;
    }
    bridge.request = std::move(request);
    bridge.passwords = std::move(passwords);
    return 1;
}

// The fingerprint of the owner key field's text, "482-913"; 0 units when
// the field is empty.
int tovrik_fingerprint()
{
    const std::u16string& key = bridge.fields[OwnerKeyField];
    return setOutput(key.empty() ? std::u16string() : ownerKeyFingerprint(key));
}

// Password 1..16 of the last generation; 0 units when there is none.
int tovrik_password(int number)
{
    if (!bridge.passwords || number < 1 || number > PasswordCount)
        return setOutput({});
    return setOutput((*bridge.passwords)[static_cast<std::size_t>(number - 1)]);
}

// The report of the last generation listing 2^spreadLevel passwords, time
// stamped with the given local time (month 1..12).
int tovrik_report(int spreadLevel, int year, int month, int day, int hour, int minute, int second)
{
    if (!bridge.passwords || spreadLevel < 0 || spreadLevel >= SpreadLevels)
        return setOutput({});
    const GenerationRequest& request = *bridge.request;
    std::tm local{};
    local.tm_year = year - 1900;
    local.tm_mon = month - 1;
    local.tm_mday = day;
    local.tm_hour = hour;
    local.tm_min = minute;
    local.tm_sec = second;
    // The page draws from the first-start set, whose list it edits in place.
    ReportFields fields = reportFieldsOf(request, DefaultSetName, *bridge.passwords, spreadLevel);
    std::u16string report = BuildReport(formatReportTime(local), fields);
    wipe(fields.seed);
    const int units = setOutput(report);
    wipe(report);
    return units;
}

// ---- a site's rules ------------------------------------------------------

// Reads the rules field: 0 when it gives rules (which the calls below then
// use), else the number of the problem (RulesProblem), whose column
// tovrik_rules_column gives.
int tovrik_rules()
{
    ParsedRules parsed = parseSiteRules(bridge.fields[RulesTextField]);
    bridge.rules = std::move(parsed.rules);
    bridge.rulesError = parsed.error;
    return bridge.rules ? 0 : static_cast<int>(parsed.error.problem);
}

int tovrik_rules_column()
{
    return static_cast<int>(bridge.rulesError.column);
}

// The rules' list in the form the list field shows; it becomes the field's
// list.
int tovrik_rules_list_display()
{
    if (!bridge.rules)
        return setOutput({});
    bridge.list = ruleCharList(*bridge.rules);
    return setOutput(makeListDisplay(bridge.list));
}

// The user's length (0: none) brought into the rules' range; 0 when the
// rules allow no length from 4 to 99.
int tovrik_rules_length(int userLength)
{
    if (!bridge.rules)
        return 0;
    const std::optional<int> length =
        ruleLength(*bridge.rules, userLength > 0 ? std::optional<int>(userLength) : std::nullopt);
    return length.value_or(0);
}

int tovrik_rules_min_length()
{
    return bridge.rules ? ruleLengthRange(*bridge.rules).min : 0;
}

int tovrik_rules_max_length()
{
    return bridge.rules ? ruleLengthRange(*bridge.rules).max : 0;
}

int tovrik_rules_complexity()
{
    return bridge.rules && ruleComplexity(*bridge.rules) ? 1 : 0;
}

// Whether the list text's list serves the rules: 0 when it does; 1 when it
// holds characters the rules do not allow, 2 when it has none of a required
// group. The output then holds that rule's text.
int tovrik_rules_check_list()
{
    if (!bridge.rules)
        return 0;
    const std::u16string list = listFromDisplay(bridge.fields[ListTextField], bridge.list);
    const ListConflict conflict = checkListAgainst(*bridge.rules, list);
    if (!conflict.broken) {
        setOutput({});
        return 0;
    }
    setOutput(describeRule(*bridge.rules, *conflict.broken));
    return conflict.broken->kind == BrokenRule::Allowed ? 1 : 2;
}

// Whether candidate 1..16 of the last generation fits the rules.
int tovrik_fits(int number)
{
    if (!bridge.rules || !bridge.passwords || number < 1 || number > PasswordCount)
        return 0;
    return fitsRules(*bridge.rules, (*bridge.passwords)[static_cast<std::size_t>(number - 1)]) ? 1
                                                                                               : 0;
}

// When no candidate fits: how many break the rule that most break, 0 when
// one fits. The output holds that rule's text, and tovrik_rules_broken_kind
// its kind (BrokenRule::Kind).
int tovrik_rules_most_broken()
{
    if (!bridge.rules || !bridge.passwords)
        return 0;
    const FitSummary summary = summarizeFit(*bridge.rules, *bridge.passwords);
    if (!summary.fitting.empty() || !summary.mostBroken) {
        setOutput({});
        return 0;
    }
    bridge.mostBrokenKind = summary.mostBroken->kind;
    setOutput(describeRule(*bridge.rules, *summary.mostBroken));
    return summary.mostBrokenCount;
}

int tovrik_rules_broken_kind()
{
    return static_cast<int>(bridge.mostBrokenKind);
}

} // extern "C"

/*
 * Prints every setting as the window would load it. It reads the raw stored values and also loads
 * them into a StoredSettings model. The raw list tells a first start from a store that is there
 * but holds none of the values, and shows whether seed numbers were stored at all. Every other
 * line comes from the model, so missing values show as their loaded defaults.
 */
#include <algorithm>

#include "cli/common/display_text.h"
#include "cli/tovrik-settings/settings_command.h"
#include "engine/key_fingerprint.h"
#include "settings/load_save.h"
#include "text/qt_text.h"

namespace {

class ShowCommand : public SettingsCommand {
public:
    QString name() const override { return QStringLiteral("show"); }
    QString synopsis() const override { return QStringLiteral("show [--reveal-key]"); }
    QString description() const override
    {
        return QStringLiteral("Print every setting as the window would load it; the owner key "
                              "shows only as set or empty, with its fingerprint to compare with "
                              "other machines, unless --reveal-key is given.");
    }
    std::vector<const QCommandLineOption*> options(const SettingsOptions& o) const override
    {
        return {&o.revealKey};
    }

    ExitStatus run(const CommandInput& input, std::ostream& out) const override
    {
        const SettingsStore& store = checkedStore(input.session);
        // The raw values are used only to see which settings the store actually holds; the model
        // below fills in the rest.
        const std::vector<NamedValue> stored = storedValues(store);
        StoredSettings model;
        loadSettings(store, model, SeedEntropy{});

        const std::u16string seedsName = settingName(Setting::NumericSeedText);
        // This checks whether the numeric seed setting is among the stored names. When it is
        // absent, the model's seed numbers are not printed and a note is printed instead.
        const bool seedsStored = std::any_of(
            stored.begin(), stored.end(), [&](const NamedValue& v) { return v.name == seedsName; });
        if (stored.empty()) {
            // A file that is there but holds none of the values (damaged,
            // or some other program's) is not a first start.
            const bool exists = input.session.exists();
            out << (exists ? "(The store holds none of the settings; it may be damaged. These are "
                             "the values of a first start.)\n"
                           : "(Nothing is stored yet: these are the values of a first start.)\n");
        }
        out << "owner name:   " << displayText(model.ownerName) << '\n';
        out << "owner key:    ";
        // With --reveal-key the key is printed as is. Otherwise only "(empty)" or its character
        // count is shown.
        if (input.parser.isSet(input.options.revealKey))
            out << displayText(model.ownerKey) << '\n';
        else if (model.ownerKey.empty())
            out << "(empty)\n";
        else
            out << "(set, " << characterCount(model.ownerKey) << ")\n";
        // The same six digits wherever the key gives the same passwords.
        if (!model.ownerKey.empty())
            out << "fingerprint:  " << toUtf8(ownerKeyFingerprint(model.ownerKey)) << '\n';
        out << "length:       " << model.length << '\n';
        out << "complexity:   " << (model.complexity != 0 ? "on" : "off") << '\n';
        out << "seed mode:    " << (model.stringSeedMode ? "text" : "numbers") << '\n';
        out << "seed text:    " << displayText(model.seedText) << '\n';
        out << "seed numbers: "
            << (seedsStored ? toUtf8(FormatNumericSeed(parseNumericSeedText(model.numericSeedText)))
                            : std::string("(none stored: the window draws new ones at its start)"))
            << '\n';
        // A spread level n shows 2^n passwords: level 0 gives "1 password" and level 3 gives "8
        // passwords".
        out << "spread level: " << model.spreadLevel << " (" << (1 << model.spreadLevel)
            << (model.spreadLevel == 0 ? " password" : " passwords") << " shown)\n";
        out << "character sets (* selected):\n";
        // Sets are numbered from 1 for the reader, while currentSet is a 0-based index. With
        // currentSet 0, the first line reads "  * 1".
        for (std::int32_t i = 0; i < model.sets.setCount; ++i) {
            const auto slot = static_cast<std::size_t>(i);
            out << (i == model.sets.currentSet ? "  * " : "    ") << i + 1 << ' '
                << quotedDisplayText(model.sets.setNames[slot]) << ": "
                << displayText(model.sets.setLists[slot]) << '\n';
        }
        return ExitStatus::Ok;
    }
};

} // namespace

std::unique_ptr<SettingsCommand> makeShowCommand()
{
    return std::make_unique<ShowCommand>();
}

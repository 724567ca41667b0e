/*
 * Implements set-names. It loads the checked store into a fresh StoredSettings, the way the window
 * loads them, and prints the first setCount set names, one per line and in order. A name is
 * skipped when it is empty or when escapeControls would change it.
 */
#include "cli/common/display_text.h"
#include "cli/tovrik-settings/settings_command.h"
#include "settings/load_save.h"
#include "text/qt_text.h"

namespace {

// The names that tovrik-gen --set takes, for the shells' completion and for
// scripts: only the names, never a list or the owner key.
class SetNamesCommand : public SettingsCommand {
public:
    QString name() const override { return QStringLiteral("set-names"); }
    QString synopsis() const override { return QStringLiteral("set-names"); }
    QString description() const override
    {
        return QStringLiteral("Print the names of the character sets, one a line, as the window "
                              "would load them; a name with a control character, which no line "
                              "could give, is left out.");
    }

    ExitStatus run(const CommandInput& input, std::ostream& out) const override
    {
        StoredSettings model;
        // A default SeedEntropy is enough here because the loaded model is only read and never
        // saved.
        loadSettings(checkedStore(input.session), model, SeedEntropy{});
        for (std::int32_t i = 0; i < model.sets.setCount; ++i) {
            const std::u16string& name = model.sets.setNames[static_cast<std::size_t>(i)];
            // A name that escaping leaves unchanged holds no control character, so it prints as
            // exactly one line. An empty name would print a blank line, so it is skipped.
            if (!name.empty() && escapeControls(name) == name)
                out << toUtf8(name) << '\n';
        }
        return ExitStatus::Ok;
    }
};

} // namespace

std::unique_ptr<SettingsCommand> makeSetNamesCommand()
{
    return std::make_unique<SetNamesCommand>();
}

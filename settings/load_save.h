#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "settings/setting_table.h"
#include "settings/settings_store.h"
#include "settings/stored_settings.h"

// What the default seed numbers are drawn from at a load: the window's
// platform seams supply it, tests a fixed one.
struct SeedEntropy {
    std::uint32_t timeSeconds = 0; // low 32 bits of the current time
    std::uint32_t processId = 0;
    std::optional<std::u16string> computerName; // nothing when it cannot be read
};

// The seven default seed numbers, each 0..MaxSeedNumber, drawn from an
// MT19937 seeded with the ten words that the entropy gives.
SeedNumbers drawDefaultSeedNumbers(const SeedEntropy& entropy);

// Fills the model from the store: owner texts, list, length, seed mode and
// both seeds, complexity, the set table, and in spreadLevel the level to
// restore. Every missing or bad value falls back to its default.
void loadSettings(const SettingsStore& store, StoredSettings& model, const SeedEntropy& entropy);

// What a save writes, in its order: a value for each row of the setting
// table, the set pairs for the sets the model holds.
std::vector<NamedValue> valuesOf(const StoredSettings& model);

// Writes every value in its fixed order, then flushes. False when the store
// could not be written.
bool saveSettings(SettingsStore& store, const StoredSettings& model);

// The stored values by name, as a program last read or wrote them: what
// saveChangedSettings compares the model with.
using StoredSnapshot = std::map<std::u16string, StoredValue, std::less<>>;

// Every value of the window's names that the store holds with its row's
// type; read it where the load reads, so that both see one state.
StoredSnapshot snapshotOf(const SettingsStore& store);

// The save of a program that shares the store with others (the window):
// writes only the values of the model that differ from the snapshot, so
// that values it did not change stay as other programs left them, then
// flushes. The set table ("moji list", "mojisetmax", "mojisetsel" and the
// set pairs) counts as one value: all of it is written when any of it
// differs, else none of it. The owner key is never written: only its own
// dialog sets it. After a flush the snapshot holds what was written; after a
// failed one, those values count as changed until a flush succeeds. False
// when the store could not be written.
bool saveChangedSettings(SettingsStore& store, const StoredSettings& model,
                         StoredSnapshot& snapshot);

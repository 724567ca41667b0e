/*
 * Loads, saves and partly saves the stored settings by walking the setting table's rows:
 * forEachStoredSlot calls back with each row and its k, visitRow hands over the typed row, and the
 * row's own get, fill, cleanup and default decide each value. A load reads each name, falls back
 * to the row's default, cleans the value, then completes the set table. A full save writes
 * valuesOf in table order and flushes. saveChangedSettings writes only values that differ from the
 * snapshot taken by snapshotOf, and keeps that snapshot in step with the flush.
 */
#include "settings/load_save.h"

#include <cstdlib>
#include <vector>

#include "engine/mt19937.h"
#include "engine/sha1.h"

namespace {

// The longest computer name that counts (a NetBIOS name's limit); a longer
// one is taken as unreadable.
constexpr std::size_t MaxComputerName = 15;

// The model's slot of set k; 0 for a row that is not per set.
std::size_t slotOf(std::int32_t k)
{
    // Per-set rows count k from 1, so set k = 3 fills slot 2.
    return k > 0 ? static_cast<std::size_t>(k - 1) : 0;
}

std::optional<std::u16string> readStored(const SettingsStore& store, const TextSettingRow&,
                                         const std::u16string& name)
{
    return store.readText(name);
}

std::optional<std::int32_t> readStored(const SettingsStore& store, const IntSettingRow&,
                                       const std::u16string& name)
{
    return store.readInt(name);
}

// Fills the row's field of set k (0 for a row that is not per set) with the
// stored value, or the row's default, as its rule cleans it up.
template <typename Row>
void loadValue(const SettingsStore& store, const Row& row, std::int32_t k,
               const LoadDefaults& defaults, StoredSettings& model)
{
    using Value = typename Row::Value;
    const std::optional<Value> stored = readStored(store, row, settingName(row, k));
    // A row with a derived default takes it from the load's defaults, such as the numeric seed
    // drawn for this load; other rows use their fixed fallback.
    const Value fallback = row.derived ? row.derived(defaults, k) : Value(row.fallback);
    // The cleanup sees the set count filled so far, so a stored selection of 5 with a count of 3
    // becomes slot 0.
    row.fill(model, slotOf(k),
             row.cleanup(stored ? *stored : fallback, row.fallback, model.sets.setCount));
}

// What the rows alone cannot say: without a stored table (a first start,
// or a count no save writes) the table is one default set of the current
// list; the current list is always the selected set's.
void completeSetTable(StoredSettings& model)
{
    CharSetTable& sets = model.sets;
    if (sets.setCount == 0) {
        sets.setCount = 1;
        sets.currentSet = 0;
        // The single set takes the list the load just read, so the following line leaves that list
        // unchanged.
        sets.setLists.assign(1, model.currentList);
        sets.setNames.assign(1, std::u16string(DefaultSetName));
    }
    model.currentList = currentSetList(sets);
}

} // namespace

SeedNumbers drawDefaultSeedNumbers(const SeedEntropy& entropy)
{
    std::uint32_t key[10];
    // The rand words are seeded by the time alone; the next steps overwrite some of them with
    // other entropy.
    std::srand(entropy.timeSeconds);
    for (std::uint32_t& word : key)
        word = static_cast<std::uint32_t>(std::rand());
    // Word 0 always becomes the process id.
    key[0] = entropy.processId;
    // Words 5 to 9 become the SHA-1 of the name's low bytes only for a readable name of at most 15
    // units; otherwise they keep their rand values.
    if (entropy.computerName && entropy.computerName->size() <= MaxComputerName) {
        std::vector<std::uint8_t> bytes;
        for (char16_t unit : *entropy.computerName)
            bytes.push_back(static_cast<std::uint8_t>(unit & 0xFFu));
        clx::sha1 digest;
        digest.compute(bytes.data(), static_cast<std::uint32_t>(bytes.size()));
        for (int i = 0; i < 5; ++i)
            key[5 + i] = digest.word(i);
    }

    MtState source;
    mt_seed_by_array(source, key, 10);
    SeedNumbers numbers{};
    for (std::uint32_t& number : numbers)
        number = (mt_next(source) >> 1) % (MaxSeedNumber + 1);
    return numbers;
}

void loadSettings(const SettingsStore& store, StoredSettings& model, const SeedEntropy& entropy)
{
    // The default numbers are drawn whether or not they are needed.
    const LoadDefaults defaults{drawDefaultSeedNumbers(entropy)};
    // Set to 0 so the count lambda passed below sees only what the SetCount row fills during this
    // walk, not the model's earlier table.
    model.sets.setCount = 0;
    forEachStoredSlot(
        [&] { return model.sets.setCount; },
        [&](const SettingRow& row, std::int32_t k) {
            visitRow(row, [&](const auto& typed) { loadValue(store, typed, k, defaults, model); });
        });
    completeSetTable(model);
}

std::vector<NamedValue> valuesOf(const StoredSettings& model)
{
    std::vector<NamedValue> values;
    forEachStoredSlot([&] { return model.sets.setCount; },
                      [&](const SettingRow& row, std::int32_t k) {
                          visitRow(row, [&](const auto& typed) {
                              values.push_back({settingName(row, k), typed.get(model, slotOf(k))});
                          });
                      });
    return values;
}

bool saveSettings(SettingsStore& store, const StoredSettings& model)
{
    for (const NamedValue& value : valuesOf(model)) {
        if (const auto* text = std::get_if<std::u16string>(&value.value))
            store.writeText(value.name, *text);
        else
            store.writeInt(value.name, std::get<std::int32_t>(value.value));
    }
    return store.flush();
}

StoredSnapshot snapshotOf(const SettingsStore& store)
{
    StoredSnapshot snapshot;
    for (NamedValue& value : storedValues(store))
        snapshot.emplace(std::move(value.name), std::move(value.value));
    return snapshot;
}

bool saveChangedSettings(SettingsStore& store, const StoredSettings& model,
                         StoredSnapshot& snapshot)
{
    struct Candidate {
        NamedValue value;
        bool inSetTable;
        bool differs;
    };
    std::vector<Candidate> candidates;
    bool tableChanged = false;
    forEachStoredSlot([&] { return model.sets.setCount; },
                      [&](const SettingRow& row, std::int32_t k) {
                          // The owner key is skipped, so it never enters the candidates or the
                          // snapshot here.
                          if (&row == &Setting::OwnerKey)
                              return;
                          visitRow(row, [&](const auto& typed) {
                              NamedValue value{settingName(row, k), typed.get(model, slotOf(k))};
                              const auto known = snapshot.find(value.name);
                              const bool differs =
                                  known == snapshot.end() || known->second != value.value;
                              // A difference in any set-table row marks the whole table, including
                              // rows that match their snapshot.
                              tableChanged = tableChanged || (row.inSetTable && differs);
                              candidates.push_back({std::move(value), row.inSetTable, differs});
                          });
                      });
    // In save order.
    std::vector<NamedValue> changed;
    for (Candidate& candidate : candidates)
        if (candidate.inSetTable ? tableChanged : candidate.differs)
            changed.push_back(std::move(candidate.value));
    for (const NamedValue& value : changed) {
        if (const auto* text = std::get_if<std::u16string>(&value.value))
            store.writeText(value.name, *text);
        else
            store.writeInt(value.name, std::get<std::int32_t>(value.value));
    }
    const bool stored = store.flush();
    // After a successful flush the snapshot records what was written. After a failed one those
    // names are erased, so the next call finds them missing and writes them again.
    for (NamedValue& value : changed) {
        if (stored)
            snapshot.insert_or_assign(std::move(value.name), std::move(value.value));
        else
            snapshot.erase(value.name);
    }
    return stored;
}

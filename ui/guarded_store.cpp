/*
 * Wraps the user's store so that writes reach it only while saving_ is set; otherwise they go to
 * held_ in memory. Reads prefer held_, then fall back to the store unless its access is Refused.
 * startAfresh backs up an unreadable store and either saves the held values at once, when the
 * owner key was read as a text, or sets awaitingKey_ until saveAfreshWithKey brings a key. Both
 * paths go through saveHeld, which switches saving_ on. warnAboutUnsavedStore drives this from the
 * window: it warns, offers to start afresh and reports the result.
 */
#include "ui/guarded_store.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QRegularExpression>

#include "settings/setting_table.h"
#include "settings/store_backup.h"
#include "ui/ui_seams.h"

GuardedStore::GuardedStore(UserSettingsStore& store)
    : store_(store), saving_(mayBeUsed(store.access()))
{
}

std::optional<std::u16string> GuardedStore::readText(std::u16string_view name) const
{
    // A value the window saved while not saving is read back from memory, so it wins over the
    // store's own value for the same name.
    if (const std::optional<std::u16string> held = held_.readText(name))
        return held;
    // A refused store is not read at all, so the window falls back to first-start values.
    if (store_.access() == StoreAccess::Refused)
        return std::nullopt;
    return store_.readText(name);
}

std::optional<std::int32_t> GuardedStore::readInt(std::u16string_view name) const
{
    if (const std::optional<std::int32_t> held = held_.readInt(name))
        return held;
    if (store_.access() == StoreAccess::Refused)
        return std::nullopt;
    return store_.readInt(name);
}

void GuardedStore::writeText(std::u16string_view name, std::u16string_view value)
{
    if (saving_)
        store_.writeText(name, value);
    else
        held_.writeText(name, value);
}

void GuardedStore::writeInt(std::u16string_view name, std::int32_t value)
{
    if (saving_)
        store_.writeInt(name, value);
    else
        held_.writeInt(name, value);
}

bool GuardedStore::flush()
{
    // The user was told at the start that nothing is saved.
    return saving_ ? store_.flush() : true;
}

bool GuardedStore::reread()
{
    // While saves are held, the store is never read again and the result is false.
    return saving_ && store_.reread();
}

bool GuardedStore::canStartAfresh() const
{
    // Offered only for an Unreadable store that is neither saved nor waiting for a key; a Refused
    // store never qualifies.
    return !saving_ && !awaitingKey_ && store_.access() == StoreAccess::Unreadable;
}

Result<GuardedStore::Afresh> GuardedStore::startAfresh()
{
    if (!canStartAfresh())
        return Error{"the settings store cannot be used"};
    // The backup comes first; if it fails, nothing is written.
    const Result<StoreBackup> backup = backupStore(store_, QDateTime::currentDateTime());
    if (!backup)
        return backup.error();
    backup_ = backup->path;
    // The key stays where the store holds it as a text; the other values
    // that could not be read are the window's to replace.
    if (!store_.readText(settingName(Setting::OwnerKey))) {
        awaitingKey_ = true;
        return Afresh{backup_, false};
    }
    // No key is passed, so the key already in the store stays as it is.
    if (Result<void> saved = saveHeld(nullptr); !saved)
        return saved.error();
    return Afresh{backup_, true};
}

Result<void> GuardedStore::saveAfreshWithKey(std::u16string_view key)
{
    // Only valid after startAfresh has found no readable key.
    if (!awaitingKey_)
        return Error{"the settings store cannot be used"};
    const std::u16string newKey(key);
    if (Result<void> saved = saveHeld(&newKey); !saved)
        return saved;
    // Cleared only after a successful save, so a failed one can be tried again.
    awaitingKey_ = false;
    return {};
}

Result<void> GuardedStore::saveHeld(const std::u16string* key)
{
    store_.allowOverwrite();
    for (const auto& [name, value] : held_.values()) {
        if (const auto* text = std::get_if<std::u16string>(&value))
            store_.writeText(name, *text);
        else
            store_.writeInt(name, std::get<std::int32_t>(value));
    }
    // Written after the held values, so the given key replaces any owner key the window had held.
    if (key)
        store_.writeText(settingName(Setting::OwnerKey), *key);
    // On failure, held_ and saving_ stay as they were, so later saves still stay in memory.
    if (!store_.flush())
        return Error{"could not write the settings to " + store_.location().toStdString()};
    // Emptied so that reads fall through to the store, which now holds these values.
    held_ = MemorySettingsStore();
    saving_ = true;
    return {};
}

namespace {

// A button's text as a sentence names it: without its access key, whether
// it stands in brackets ("(&B)") or in the word ("&Back").
QString withoutMnemonic(QString text)
{
    // "控えを残して保存する(&B)" becomes "控えを残して保存する", and "&Back" becomes "Back".
    return text.remove(QRegularExpression(QStringLiteral("\\(&.\\)"))).remove(u'&');
}

} // namespace

void warnAboutUnsavedStore(QWidget* owner, UiSeams& seams, GuardedStore& store,
                           const std::function<void()>& askOwnerKey)
{
    const UserSettingsStore& real = store.store();
    // The store's location and its problem are appended to every message below.
    const QString where =
        QStringLiteral("\n\n") +
        QCoreApplication::translate("CVeldraDlg", "保存先: %1").arg(real.location()) +
        QStringLiteral("\n\n") + real.problem();
    // A store that cannot start afresh gets only this warning; nothing is read or saved.
    if (!store.canStartAfresh()) {
        seams.warning(owner, GuardedStore::tr(
                                 "設定ファイルが安全ではないため使いません（ほかのユーザーのもの、"
                                 "ほかのユーザーが書き込めるもの、または通常のファイルではありま"
                                 "せん）。設定は読み込まず、保存もしません。") +
                                 where);
        return;
    }
    const QString startAfresh = GuardedStore::tr("控えを残して保存する(&B)");
    const bool chosen = seams.confirm(
        owner,
        GuardedStore::tr("設定ファイルを正しく読み込めません。上書きしないよう、設定は保存しません"
                         "。") +
            where + QStringLiteral("\n\n") +
            GuardedStore::tr("「%1」を選ぶと、今の設定ファイルを控えに残してから、この画面の設定"
                             "を保存します。")
                .arg(withoutMnemonic(startAfresh)),
        startAfresh);
    // If the user declines, the store stays unsaved and the held values remain in memory.
    if (!chosen)
        return;
    const Result<GuardedStore::Afresh> afresh = store.startAfresh();
    if (!afresh) {
        seams.warning(
            owner, GuardedStore::tr("控えを作れないか保存できないため、設定ファイルはそのままです。"
                                    "設定は保存しません。") +
                       QStringLiteral("\n\n") + QString::fromStdString(afresh.error().message));
        return;
    }
    const QString backup =
        GuardedStore::tr("控え: %1")
            .arg(afresh->backup.isEmpty() ? GuardedStore::tr("（なし）") : afresh->backup);
    // Already saved; the key in the store was kept.
    if (afresh->keyKept) {
        seams.warning(
            owner,
            GuardedStore::tr("これまでの設定ファイルを控えに残し、この画面の設定を保存しました。") +
                QStringLiteral("\n\n") + backup);
        return;
    }
    seams.warning(owner,
                  GuardedStore::tr("これまでの設定ファイルを控えに残しました。所有者キーを読め"
                                   "なかったため、これまでのキーは控えの中にだけあります。"
                                   "所有者キーを設定すると、この画面の設定とともに保存します"
                                   "。設定するまでは何も保存しません。") +
                      QStringLiteral("\n\n") + backup);
    // Called only after the warning; the store is now waiting for the key this sets.
    askOwnerKey();
}

/*
 * Tells the Linux help where the window's INI store lives, keeping the path unbroken when wrapped,
 * and that a store owned by another user or writable by others is refused with the given exit
 * status.
 */
#include "cli/common/store_help.h"

#include "cli/common/help_text.h"
#include "settings/store_identity.h"

QString storePlaceHelp()
{
    const StoreIdentity store = StoreIdentity::ofWindow();
    return QStringLiteral("The store: %1 (~/.config when XDG_CONFIG_HOME is not set).")
        .arg(unbroken(
            QStringLiteral("$XDG_CONFIG_HOME/%1/%2").arg(store.organization, store.iniFileName())));
}

QString unsafeStoreHelp(int failureStatus)
{
    return QStringLiteral("A store that is another user's, or writable by others, is not safe to "
                          "use: it is neither read nor written, and the exit status is %1.")
        .arg(failureStatus);
}

#include "cli/common/store_help.h"

#include "cli/common/help_text.h"
#include "settings/store_identity.h"
#include "text/qt_text.h"

QString storePlaceHelp()
{
    return QStringLiteral("The store: the registry key %1.")
        .arg(unbroken(toQ(StoreIdentity::ofWindow().settingsKeyPath())));
}

// The store has no owner or permissions of its own to check.
QString unsafeStoreHelp(int)
{
    return {};
}

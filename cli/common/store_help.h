#pragma once

#include <QString>

// What the programs' help says of the settings store on this platform,
// each in whole sentences on one line (see help_text.h).

// Where the store of the window's usual name lives.
QString storePlaceHelp();

// Which existing stores are refused as not safe to use, and that the
// program then ends with failureStatus; empty where no store is refused.
QString unsafeStoreHelp(int failureStatus);

/*
 * Adds, places and renames items in a window's Windows system menu, and picks system commands out
 * of native events. On other platforms each function does nothing: appendAboutItemToSystemMenu
 * returns false and systemCommandOf gives nothing. insertSystemMenuItemAboveAbout finds the about
 * item by AboutCommandId, so it depends on appendAboutItemToSystemMenu having added that item with
 * its separator; otherwise the new item goes at the end.
 */
#include "ui/system_menu.h"

#include <QWidget>

#ifdef Q_OS_WIN
#include "platform/windows_api.h"
#endif

bool appendAboutItemToSystemMenu(QWidget* window, const QString& text)
{
#ifdef Q_OS_WIN
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE);
    // On Windows the result is true even when nothing is added, either because there is no menu or
    // because the text is empty.
    if (menu == nullptr || text.isEmpty())
        return true;
    AppendMenuW(menu, MF_SEPARATOR, 0, nullptr);
    AppendMenuW(menu, MF_STRING, AboutCommandId, reinterpret_cast<const wchar_t*>(text.utf16()));
    return true;
#else
    (void)window;
    (void)text;
    return false;
#endif
}

void insertSystemMenuItemAboveAbout(QWidget* window, unsigned id, const QString& text)
{
#ifdef Q_OS_WIN
    HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE);
    if (menu == nullptr)
        return;
    const auto* label = reinterpret_cast<const wchar_t*>(text.utf16());
    int about = -1;
    const int count = GetMenuItemCount(menu);
    // The loop keeps the last position whose id matches.
    for (int i = 0; i < count; ++i)
        if (GetMenuItemID(menu, i) == AboutCommandId)
            about = i;
    // This covers both a missing about item (-1) and one at position 0, which has no separator
    // before it.
    if (about < 1) {
        AppendMenuW(menu, MF_STRING, id, label);
        return;
    }
    // The about item's separator is at about - 1: a separator goes before
    // it, then the item between the two.
    const auto at = static_cast<UINT>(about - 1);
    // For example, with the about item at 5 and its separator at 4, the new separator lands at 4
    // and the new item at 5, ahead of the old separator and the about item.
    InsertMenuW(menu, at, MF_BYPOSITION | MF_SEPARATOR, 0, nullptr);
    InsertMenuW(menu, at + 1, MF_BYPOSITION | MF_STRING, id, label);
#else
    (void)window;
    (void)id;
    (void)text;
#endif
}

void renameSystemMenuItem(QWidget* window, unsigned id, const QString& text)
{
#ifdef Q_OS_WIN
    if (HMENU menu = GetSystemMenu(reinterpret_cast<HWND>(window->winId()), FALSE))
        ModifyMenuW(menu, id, MF_BYCOMMAND | MF_STRING, id,
                    reinterpret_cast<const wchar_t*>(text.utf16()));
#else
    (void)window;
    (void)id;
    (void)text;
#endif
}

std::optional<unsigned> systemCommandOf(const QByteArray& eventType, void* message)
{
#ifdef Q_OS_WIN
    // Only native Windows messages are examined; any other event gives nothing.
    if (eventType == "windows_generic_MSG") {
        const MSG* msg = static_cast<const MSG*>(message);
        if (msg->message == WM_SYSCOMMAND)
            return static_cast<unsigned>(msg->wParam);
    }
#else
    (void)eventType;
    (void)message;
#endif
    return std::nullopt;
}

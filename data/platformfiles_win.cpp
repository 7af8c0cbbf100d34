/*
 * Windows side of the platform file calls: the default folder, the ANSI code page from GetACP, and
 * a check for files another program holds open. openRegular refuses non-regular paths before
 * opening, and after a failed open it uses that check to tell a file in use from one that cannot
 * be opened.
 */
#include "data/platformfiles.h"

#include <QDir>
#include <QFile>

#include <windows.h>

namespace PlatformFiles
{
namespace
{
// Whether another program holds the file open and shares it for less than
// `access`: Excel holds a workbook or a list it has open so.
bool isHeldOpen(const QString &path, DWORD access)
{
    const HANDLE handle =
        CreateFileW(reinterpret_cast<const wchar_t *>(QDir::toNativeSeparators(path).utf16()),
                    access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    // The probe opened, so no program shares the file for less than was asked; the handle is
    // closed at once so that the probe itself holds nothing.
    if (handle != INVALID_HANDLE_VALUE) {
        CloseHandle(handle);
        return false;
    }
    const DWORD error = GetLastError();
    return error == ERROR_SHARING_VIOLATION || error == ERROR_LOCK_VIOLATION;
}
} // namespace

QString defaultDataFolder()
{
    return QStringLiteral("c:/ravo/");
}

std::optional<Problem> openRegular(QFile &file)
{
    const QFileInfo info(file.fileName());
    if (isNonRegular(info))
        return Problem(Problem::NotRegular);
    if (!file.open(QIODevice::ReadOnly)) {
        const Problem::Kind kind = !info.exists() ? Problem::Missing
                                   : isHeldOpen(file.fileName(), GENERIC_READ)
                                       ? Problem::InUse
                                       : Problem::Unopenable;
        return Problem::fromSystem(kind, file.errorString());
    }
    return std::nullopt;
}

bool isHeldAgainstReplacing(const QString &path)
{
    // Asking for write and delete access fails against a program that shares the file only for
    // reading; a path that is not there is never held.
    return QFileInfo::exists(path) && isHeldOpen(path, GENERIC_WRITE | DELETE);
}

std::optional<unsigned> ansiCodePage()
{
    return GetACP();
}
} // namespace PlatformFiles

#pragma once

#include "data/problem.h"

#include <QFileInfo>
#include <QString>

#include <optional>

class QFile;

// What the data folder asks of the operating system, one file per platform
// (platformfiles_unix.cpp, platformfiles_win.cpp), chosen by the build.
namespace PlatformFiles
{
// The folder the lists are kept in when none is given: c:\ravo\ on
// Windows, ~/ravo/ elsewhere.
QString defaultDataFolder();

// Opens `file`, whose name is set, for reading, only when it is a regular
// file (symbolic links followed) and without ever waiting on it: a named
// pipe without a writer is refused, not waited for.
std::optional<Problem> openRegular(QFile &file);

// Whether another program holds the file at `path` open so that it cannot
// be replaced now (Excel holds a list it has open so on Windows).
bool isHeldAgainstReplacing(const QString &path);

// The system's ANSI code page (932 on Japanese Windows), where the system
// has one; none elsewhere.
std::optional<unsigned> ansiCodePage();

// A path that is there in some form but does not lead to a regular file:
// a pipe, a device, a folder, a socket, a dangling or looping link.
inline bool isNonRegular(const QFileInfo &info)
{
    return (info.exists() && !info.isFile()) || (info.isSymLink() && !info.exists());
}
} // namespace PlatformFiles

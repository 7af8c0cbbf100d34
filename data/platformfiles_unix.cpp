#include "data/platformfiles.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace PlatformFiles
{
QString defaultDataFolder()
{
    return QDir::homePath() + QStringLiteral("/ravo/");
}

std::optional<Problem> openRegular(QFile &file)
{
    // Opening without blocking and asking the open descriptor what it is
    // leaves no moment in which a pipe could take the place of the file.
    const int fd =
        ::open(QFile::encodeName(file.fileName()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) {
        const int error = errno;
        if (error == ENOENT && !QFileInfo(file.fileName()).isSymLink())
            return Problem::fromSystem(Problem::Missing, qt_error_string(error));
        if (error == ENOENT || error == ELOOP || error == ENXIO)
            return Problem(Problem::NotRegular);
        return Problem::fromSystem(Problem::Unopenable, qt_error_string(error));
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return Problem(Problem::NotRegular);
    }
    ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    if (!file.open(fd, QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return Problem::fromSystem(Problem::Unopenable, file.errorString());
    }
    return std::nullopt;
}

// The system has no sharing modes: no file is held against replacing it.
bool isHeldAgainstReplacing(const QString &)
{
    return false;
}

std::optional<unsigned> ansiCodePage()
{
    return std::nullopt;
}
} // namespace PlatformFiles

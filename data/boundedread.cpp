/*
 * Fills bytes one piece at a time until the device reports its end or more than maxBytes have
 * arrived. It then trims to maxBytes and sets cut. Errors come from the QFileDevice's error state
 * where the device is one.
 */
#include "data/boundedread.h"

#include <QFileDevice>

namespace
{
constexpr qint64 largestPieceBytes = 1024 * 1024;
constexpr qint64 smallestPieceBytes = 4096;

std::optional<Problem> readFailure(const QIODevice &device)
{
    const auto *file = qobject_cast<const QFileDevice *>(&device);
    if (!file || file->error() == QFileDevice::NoError)
        return std::nullopt;
    return Problem::fromSystem(Problem::ReadFailed, file->errorString());
}
} // namespace

std::optional<Problem> readAtMost(QIODevice &device, qint64 maxBytes, QByteArray &bytes, bool &cut)
{
    bytes.clear();
    for (;;) {
        const qint64 at = bytes.size();
        // Each piece is what is available plus one, bounded: 100 bytes available asks for 4096,
        // and three mebibytes available asks for one.
        const qint64 want =
            qBound(smallestPieceBytes, device.bytesAvailable() + 1, largestPieceBytes);
        bytes.resize(int(at + want));
        const qint64 got = device.read(bytes.data() + at, want);
        if (got < 0) {
            bytes.clear();
            if (std::optional<Problem> failure = readFailure(device))
                return failure;
            return Problem::fromSystem(Problem::ReadFailed, device.errorString());
        }
        bytes.resize(int(at + got));
        // Getting past maxBytes is enough to know that the device held more.
        if (got == 0 || bytes.size() > maxBytes)
            break;
    }
    cut = bytes.size() > maxBytes;
    bytes.truncate(int(maxBytes));
    return readFailure(device);
}

#pragma once

#include "data/problem.h"

#include <QByteArray>

#include <optional>

class QIODevice;

// Reads at most `maxBytes` of `device` into `bytes`, in pieces that grow
// with what the device has, so that a small file costs a small buffer and
// no file can take more; `cut` tells whether the device held more. A read
// the system failed is a ReadFailed problem: part of a file is no file.
std::optional<Problem> readAtMost(QIODevice &device, qint64 maxBytes, QByteArray &bytes, bool &cut);

#pragma once

#include <QByteArray>
#include <QFileDevice>
#include <QString>

namespace vellumo {

// Writes a file whole or not at all: a temporary file in the same folder is
// written, flushed to disk and renamed over the old one, then the folder is
// flushed. A failure leaves the previous file untouched.
namespace AtomicFile {

bool write(const QString &path, const QByteArray &bytes, QString *error = nullptr,
           QFileDevice::Permissions permissions = QFileDevice::ReadOwner | QFileDevice::WriteOwner);

// Creates the folder (and its parents) readable only by the user when it is missing.
bool ensurePrivateFolder(const QString &folder, QString *error = nullptr);

} // namespace AtomicFile
} // namespace vellumo

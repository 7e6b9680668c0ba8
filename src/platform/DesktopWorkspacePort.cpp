/*
 * Finds file icons, opens and reveals files, and deletes them for good. Icons go through a chain
 * of fallbacks that ends in a transparent image, and the result is cached, so a later request for
 * the same type and size skips the chain. Revealing a file tries the session bus first and falls
 * back to opening its folder.
 */
#include "DesktopWorkspacePort.h"

#include <QApplication>
#include <QDBusConnection>
#include <QDBusMessage>
#include <QDesktopServices>
#include <QFile>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QMimeDatabase>
#include <QStyle>
#include <QUrl>

#include <filesystem>
#include <system_error>

namespace vellumo {

QImage DesktopWorkspacePort::iconForFile(const QString &path, int size)
{
    const QFileInfo info(path);
    // Matching by extension alone avoids reading the file's contents.
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info, QMimeDatabase::MatchExtension);
    // The key joins type and size, as in "text/plain@32", so one type can be cached at several
    // sizes.
    const QString key = (info.isDir() ? QStringLiteral("inode/directory") : type.name()) + QLatin1Char('@')
                        + QString::number(size);
    if (const auto found = m_icons.constFind(key); found != m_icons.cend())
        return *found;

    // The specific type icon comes first, then the generic one for its family; a theme may have
    // neither.
    QIcon icon = info.isDir() ? QIcon::fromTheme(QStringLiteral("folder"))
                              : QIcon::fromTheme(type.iconName(), QIcon::fromTheme(type.genericIconName()));
    if (icon.isNull())
        icon = QFileIconProvider().icon(info.isDir() ? QFileIconProvider::Folder : QFileIconProvider::File);
    // The style belongs to the application object, so it is asked only when one exists.
    if (icon.isNull() && qApp)
        icon = QApplication::style()->standardIcon(info.isDir() ? QStyle::SP_DirIcon : QStyle::SP_FileIcon);
    QImage image = icon.pixmap(size, size).toImage();
    // A transparent square stands in when no source gave a picture, so callers get an image of the
    // requested size.
    if (image.isNull()) {
        image = QImage(size, size, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
    }
    // An icon can come back at another size than asked. Scaling keeps its proportions, so 48 by 24
    // at size 32 becomes 32 by 16, not a square.
    if (image.width() != size || image.height() != size)
        image = image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    m_icons.insert(key, image);
    return image;
}

bool DesktopWorkspacePort::openFile(const QString &path)
{
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

bool DesktopWorkspacePort::selectFile(const QString &path)
{
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("/org/freedesktop/FileManager1"),
        QStringLiteral("org.freedesktop.FileManager1"), QStringLiteral("ShowItems"));
    call << QStringList{QUrl::fromLocalFile(path).toString(QUrl::FullyEncoded)} << QString();
    // The file manager is usually started by the bus on this call, so the call
    // itself says whether there is one.
    const QDBusMessage reply = QDBusConnection::sessionBus().call(call, QDBus::Block, showItemsTimeoutMs);
    if (reply.type() == QDBusMessage::ReplyMessage)
        return true;
    // An error reply or a timeout both end here; the result then tells only whether the folder
    // could be opened.
    return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

bool DesktopWorkspacePort::removePermanently(const QString &path, QString *error) { return removeTree(path, error); }

bool DesktopWorkspacePort::removeTree(const QString &path, QString *error)
{
    namespace fs = std::filesystem;
    const fs::path target(QFile::encodeName(path).toStdString());
    std::error_code code;
    // remove_all never follows links: a link, at the top or anywhere inside,
    // is removed as the link.
    fs::remove_all(target, code);
    // symlink_status looks at a link itself, so a leftover link with a missing target still counts
    // as present. A path that never existed counts as removed.
    if (!code && !fs::exists(fs::symlink_status(target)))
        return true;
    // Without an error code something is still there, so a general message takes the place of the
    // system's.
    if (error)
        *error = code ? QString::fromStdString(code.message()) : QStringLiteral("Some items could not be removed.");
    return false;
}

} // namespace vellumo

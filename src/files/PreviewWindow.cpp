/*
 * Shows one file at a time in a plain top-level window. Each call to setFile drops the previous
 * view, then tries a picture, then a text, and falls back to a page of icon and details when
 * neither can be made. The kind is recorded together with the view, so the two describe the same
 * file once setFile returns.
 */
#include "PreviewWindow.h"

#include "FileAttributes.h"
#include "SizeText.h"
#include "WorkspacePort.h"

#include <QFile>
#include <QFileInfo>
#include <QFormLayout>
#include <QGuiApplication>
#include <QImageReader>
#include <QLabel>
#include <QMimeDatabase>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QStringDecoder>
#include <QVBoxLayout>

#include <exception>

namespace vellumo {

PreviewWindow::PreviewWindow(WorkspacePort &workspace, QWidget *parent)
    : QWidget(parent, Qt::Window)
    , m_workspace(workspace)
    , m_layout(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("qlWindow"));
    m_layout->setContentsMargins(0, 0, 0, 0);
    resize(640, 480);
}

void PreviewWindow::setFile(const QString &path, const QString &title)
{
    setWindowTitle(title);
    // The old view leaves the layout at once but is destroyed only when control returns to the
    // event loop, so events still pending for it find a live object. Clearing the pointer keeps
    // m_content from naming it meanwhile.
    if (m_content) {
        m_layout->removeWidget(m_content);
        m_content->deleteLater();
        m_content = nullptr;
    }
    QWidget *view = nullptr;
    // A file the viewer cannot take costs the preview, never the program.
    try {
        view = makeView(path);
    } catch (const std::exception &) {
        view = nullptr;
    }
    // makeView sets m_kind only when it succeeds, so the fallback has to name its own kind or the
    // one of the previous file would remain.
    if (!view) {
        m_kind = QStringLiteral("details");
        view = detailsView(path);
    }
    m_content = view;
    m_layout->addWidget(view);
}

QWidget *PreviewWindow::makeView(const QString &path)
{
    const QFileInfo info(path);
    // Folders, missing files and unreadable files stop here and get the details page.
    if (!info.isFile() || !info.isReadable())
        return nullptr;
    const QMimeType type = QMimeDatabase().mimeTypeForFile(info);
    // A picture that cannot be decoded does not end the search: an image type that also inherits
    // text/plain is still offered to the text view.
    if (type.name().startsWith(QLatin1String("image/")))
        if (QWidget *view = imageView(path)) {
            m_kind = QStringLiteral("image");
            return view;
        }
    if (type.inherits(QStringLiteral("text/plain")))
        if (QWidget *view = textView(path)) {
            m_kind = QStringLiteral("text");
            return view;
        }
    return nullptr;
}

QWidget *PreviewWindow::imageView(const QString &path)
{
    QImageReader reader(path);
    reader.setAutoTransform(true);
    // A picture much larger than the screen is read at the screen's size.
    const QScreen *screen = QGuiApplication::primaryScreen();
    const QSize room = screen ? screen->availableSize() : QSize(1600, 1200);
    // The size is asked for before decoding. With 1600x1200 of room, a 6000x3000 picture is read
    // at 1600x800; when the format cannot tell its size, the picture is read in full.
    const QSize full = reader.size();
    if (full.isValid() && (full.width() > room.width() || full.height() > room.height()))
        reader.setScaledSize(full.scaled(room, Qt::KeepAspectRatio));
    const QImage image = reader.read();
    if (image.isNull())
        return nullptr;
    auto *label = new QLabel;
    label->setPixmap(QPixmap::fromImage(image));
    label->setAlignment(Qt::AlignCenter);
    auto *scroll = new QScrollArea;
    scroll->setWidget(label);
    // The label grows with the viewport, which lets its centre alignment work for pictures smaller
    // than the window.
    scroll->setWidgetResizable(true);
    return scroll;
}

QWidget *PreviewWindow::textView(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return nullptr;
    const QByteArray bytes = file.read(maxTextBytes);
    auto *view = new QPlainTextEdit;
    view->setReadOnly(true);
    // Bytes that are not valid UTF-8 appear as replacement characters instead of failing the view.
    view->setPlainText(QString::fromUtf8(bytes));
    return view;
}

QWidget *PreviewWindow::detailsView(const QString &path)
{
    auto *view = new QWidget;
    auto *layout = new QFormLayout(view);
    auto *icon = new QLabel;
    icon->setPixmap(QPixmap::fromImage(m_workspace.iconForFile(path, 128)));
    layout->addRow(icon);
    const QFileInfo info(path);
    const FileAttributes attributes = FileAttributes::read(path);
    layout->addRow(tr("Name:"), new QLabel(info.fileName()));
    layout->addRow(tr("Kind:"), new QLabel(QMimeDatabase().mimeTypeForFile(info).comment()));
    if (attributes.size)
        layout->addRow(tr("Size:"), new QLabel(SizeText::forByteCount(*attributes.size)));
    if (attributes.modified.isValid())
        layout->addRow(tr("Modified:"), new QLabel(QLocale().toString(attributes.modified, QLocale::LongFormat)));
    layout->addRow(tr("Where:"), new QLabel(path));
    if (!attributes.exists)
        layout->addRow(new QLabel(tr("The file is not there any more.")));
    return view;
}

void PreviewWindow::centerOnScreen()
{
    const QScreen *screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The frame includes the title bar and borders, and move() positions that same outer corner,
    // so the whole window is centred.
    QRect frame = frameGeometry();
    frame.moveCenter(screen->availableGeometry().center());
    move(frame.topLeft());
}

} // namespace vellumo

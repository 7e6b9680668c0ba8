/*
 * Builds a fixed-size about window: a column of labels with the icon, name, version, a description
 * and a note that stays hidden while it has no text. The constructor reads the version from the
 * resources once; setNote changes the note later and sizes the window anew. The labels are
 * children of the window, which deletes them.
 */
#include "AboutWindow.h"

#include "Localized.h"
#include "PropertyList.h"

#include <QApplication>
#include <QIcon>
#include <QLabel>
#include <QShortcut>
#include <QVBoxLayout>

namespace vellumo {

QString AboutWindow::bundleVersion()
{
    const ReadResult info = PropertyList::readFile(QStringLiteral(":/Info.plist"));
    // An unreadable list gives a null dictionary and so an empty string; the version label then
    // shows just the text around the number.
    const DictionaryRef dict = info.value.dictionary();
    return dict ? dict->value(QStringLiteral("CFBundleVersion")).toText() : QString();
}

AboutWindow::AboutWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("aboutWindow"));
    setWindowTitle(localized("About Vellumo"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(32, 24, 32, 24);
    layout->setSpacing(8);

    auto *picture = new QLabel(this);
    const QIcon icon = QApplication::windowIcon().isNull() ? QIcon(QStringLiteral(":/images/vellumo.svg"))
                                                           : QApplication::windowIcon();
    picture->setPixmap(icon.pixmap(96, 96));
    picture->setAlignment(Qt::AlignCenter);
    layout->addWidget(picture);

    auto *name = new QLabel(QStringLiteral("Vellumo"), this);
    QFont big = name->font();
    big.setPointSizeF(big.pointSizeF() * 1.6);
    big.setBold(true);
    name->setFont(big);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);

    m_version = new QLabel(localized("Version %1").arg(bundleVersion()), this);
    m_version->setObjectName(QStringLiteral("versionLabel"));
    m_version->setAlignment(Qt::AlignCenter);
    m_version->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(m_version);

    auto *about = new QLabel(localized("Keeps what you copy, the snippets you write and the files you need."), this);
    about->setWordWrap(true);
    about->setAlignment(Qt::AlignCenter);
    layout->addWidget(about);

    m_note = new QLabel(this);
    m_note->setObjectName(QStringLiteral("noteLabel"));
    m_note->setWordWrap(true);
    m_note->setAlignment(Qt::AlignCenter);
    m_note->hide();
    layout->addWidget(m_note);
    // The window is as large as its contents ask, but at least 320 wide: a hint of 280 by 300
    // gives 320 by 300. The zero leaves the height alone.
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
    // A window without a close button of its own closes with Escape, as the
    // main window does.
    connect(new QShortcut(QKeySequence::Cancel, this), &QShortcut::activated, this, &QWidget::close);
}

QString AboutWindow::versionText() const { return m_version->text(); }

void AboutWindow::setNote(const QString &text)
{
    // Text and visibility come before the size, because the hint counts a visible note and leaves
    // out a hidden one. An empty text lets the window shrink again.
    m_note->setText(text);
    m_note->setVisible(!text.isEmpty());
    setFixedSize(sizeHint().expandedTo(QSize(320, 0)));
}

QString AboutWindow::noteText() const { return m_note->text(); }

} // namespace vellumo

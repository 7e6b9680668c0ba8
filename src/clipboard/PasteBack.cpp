#include "PasteBack.h"

#include "ClipboardPort.h"
#include "ClipboardWatcher.h"
#include "Defaults.h"
#include "ListController.h"
#include "Localized.h"
#include "TerminalWindowClasses.h"

#include <QAbstractButton>
#include <QApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextDocument>
#include <QTimer>

namespace vellumo {

namespace {

// What a text view gives back of a text it was given: QTextDocument turns
// non-breaking spaces into spaces and every line ending into "\n".
QString asShownBy(const QString &text)
{
    QTextDocument document;
    document.setPlainText(text);
    return document.toPlainText();
}

} // namespace

PasteBack::PasteBack(Defaults &defaults, ClipboardWatcher &watcher, ClipboardPort &clipboard, KeyEventPort &keyEvents,
                     const Connections &connections, QObject *parent)
    : QObject(parent)
    , m_defaults(defaults)
    , m_watcher(watcher)
    , m_clipboard(clipboard)
    , m_keyEvents(keyEvents)
    , m_connections(connections)
    , m_statusLine(connections.statusLine)
{
}

QList<KeyEvent> PasteBack::commandV()
{
    return {{commandKeyCode, QChar(), true},
            {vKeyCode, QChar(u'v'), true},
            {vKeyCode, QChar(u'v'), false},
            {commandKeyCode, QChar(), false}};
}

QList<KeyEvent> PasteBack::commandShiftV()
{
    return {{commandKeyCode, QChar(), true},
            {shiftKeyCode, QChar(), true},
            {vKeyCode, QChar(u'V'), true},
            {vKeyCode, QChar(u'V'), false},
            {shiftKeyCode, QChar(), false},
            {commandKeyCode, QChar(), false}};
}

// Terminals pass Ctrl+V on to the program inside them as a control character;
// their paste is Ctrl+Shift+V. Where the platform does not say what the window
// is, it is not taken for a terminal.
QList<KeyEvent> PasteBack::pasteKeystroke() const
{
    return TerminalWindowClasses(m_defaults).isTerminal(m_keyEvents.receivingWindowClass()) ? commandShiftV()
                                                                                           : commandV();
}

// The clippings tab sends the selected clipping, which its read-only view shows
// (in part, when it is long); every other tab sends the snippets view.
QString PasteBack::shownText() const
{
    const bool clippingsTab = m_defaults.integer(QStringLiteral("selectedTabIndex")) == 0;
    QPlainTextEdit *view = clippingsTab ? m_connections.clippingTextView : m_connections.archiveTextView;
    ListController *list = clippingsTab ? m_connections.clippingsController : m_connections.itemsController;
    if (!view)
        return QStringLiteral("");
    const Value body = list ? list->selectedObject().valueForKeyPath(QStringLiteral("properties.body")) : Value();
    if (clippingsTab && view->isReadOnly())
        return body.isText() ? body.text() : view->toPlainText();
    const QString shown = view->toPlainText();
    // The view cannot give back non-breaking spaces or "\r\n" as it was given
    // them. While it shows the selected entry unedited, the entry's own text is
    // what the user sees, character for character; sending the view's version
    // would paste something else and make the watcher record it as new.
    if (body.isText() && body.text() != shown && asShownBy(body.text()) == shown)
        return body.text();
    return shown;
}

void PasteBack::putOnClipboard()
{
    m_watcher.suspend();
    m_clipboard.setText(shownText());
}

void PasteBack::insertItem()
{
    putOnClipboard();
    if (m_keyEvents.canPost()) {
        QTimer::singleShot(delayMs, this, &PasteBack::fakeCommandV);
    } else {
        // Nothing can type for us here: the paste-back is a copy, and the user
        // is told where the text is.
        QTimer::singleShot(delayMs, this, [this] { m_watcher.allowCopy(); });
        tellTextIsOnClipboard();
    }
    stepAside();
}

void PasteBack::copyItem()
{
    putOnClipboard();
    QTimer::singleShot(delayMs, this, [this] { m_watcher.allowCopy(); });
    stepAside();
}

void PasteBack::fakeCommandV()
{
    if (!m_keyEvents.post(pasteKeystroke()))
        tellTextIsOnClipboard();
    m_watcher.allowCopy();
}

void PasteBack::stepAside()
{
    if (m_connections.toggleButton)
        m_connections.toggleButton->click();
    hideProgram();
}

void PasteBack::hideProgram() const
{
    if (m_connections.hideProgram) {
        m_connections.hideProgram();
        return;
    }
    const QWidgetList windows = QApplication::topLevelWidgets();
    for (QWidget *window : windows)
        // The tray icon of an X11 system tray is a window of ours too, but it
        // belongs to the panel and stays.
        if (window->isVisible() && !window->inherits("QSystemTrayIconSys"))
            window->hide();
}

void PasteBack::tellTextIsOnClipboard()
{
    // Once a run: where nothing can type, nothing will, and the line stays.
    if (m_told)
        return;
    m_told = true;
    if (m_statusLine)
        m_statusLine->setText(localized("Vellumo cannot type into other programs on this desktop. The text is on "
                                        "the clipboard: paste it with Ctrl+V."));
}

} // namespace vellumo

#pragma once

#include <functional>

#include "KeyEventPort.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>

class QAbstractButton;
class QLabel;
class QPlainTextEdit;

namespace vellumo {

class ClipboardPort;
class ClipboardWatcher;
class Defaults;
class ListController;

// Sends the shown clipping or snippet back: its text goes onto the clipboard,
// the window and the program step aside, and a moment later the paste keystroke
// is typed into the program now in front. Copy does the same without the
// keystroke. Both keep the watcher away from the clipboard while they work.
class PasteBack final : public QObject {
    Q_OBJECT
public:
    // The detail views of the clippings and snippets tabs, with the lists whose
    // selected entry each view shows; the control that shows and hides the
    // window; and where the window tells the user something (may be null).
    struct Connections {
        QPlainTextEdit *clippingTextView = nullptr;
        ListController *clippingsController = nullptr;
        QPlainTextEdit *archiveTextView = nullptr;
        ListController *itemsController = nullptr;
        QAbstractButton *toggleButton = nullptr;
        QLabel *statusLine = nullptr;
        // Steps aside for the program that was in front, handing it the focus;
        // without it, our windows are only hidden.
        std::function<void()> hideProgram;
    };

    PasteBack(Defaults &defaults, ClipboardWatcher &watcher, ClipboardPort &clipboard, KeyEventPort &keyEvents,
              const Connections &connections, QObject *parent = nullptr);

    // Between stepping aside and the keystroke (or, for copy, the watcher's return).
    static constexpr int delayMs = 400;
    // The virtual key codes of the keystroke.
    static constexpr int commandKeyCode = 55;
    static constexpr int vKeyCode = 9;
    static constexpr int shiftKeyCode = 56;
    // Command down, V down, V up, Command up.
    static QList<KeyEvent> commandV();
    // The same with Shift held inside Command: how terminals take paste.
    static QList<KeyEvent> commandShiftV();
    // The keystroke for the window that would receive it now.
    QList<KeyEvent> pasteKeystroke() const;

    void insertItem();
    void copyItem();
    // The delayed half of insertItem: types the keystroke and lets the watcher back.
    void fakeCommandV();

    // The text a paste-back of the shown tab would send now.
    QString shownText() const;

private:
    void putOnClipboard();
    void stepAside();
    void tellTextIsOnClipboard();
    // Hides every window of the program, so that the one used before comes back.
    void hideProgram() const;

    Defaults &m_defaults;
    ClipboardWatcher &m_watcher;
    ClipboardPort &m_clipboard;
    KeyEventPort &m_keyEvents;
    Connections m_connections;
    QPointer<QLabel> m_statusLine;
    bool m_told = false;
};

} // namespace vellumo

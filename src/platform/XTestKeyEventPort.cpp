#include "XTestKeyEventPort.h"

#include "KeyCodeTable.h"

#include <QGuiApplication>

// Xlib last: its macros (None, Bool, KeyPress…) collide with Qt's names.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

namespace vellumo {

XTestKeyEventPort::XTestKeyEventPort()
{
    if (QGuiApplication::platformName() != QLatin1String("xcb"))
        return;
    const auto *x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
    Display *display = x11 ? x11->display() : nullptr;
    int eventBase = 0, errorBase = 0, major = 0, minor = 0;
    if (display && XTestQueryExtension(display, &eventBase, &errorBase, &major, &minor))
        m_display = display;
}

bool XTestKeyEventPort::post(const QList<KeyEvent> &events)
{
    if (!m_display)
        return false;
    // Every key is looked up before the first is pressed, so that a key the
    // keyboard map lacks leaves no other key held down.
    QList<KeyCode> codes;
    for (const KeyEvent &event : events) {
        const quint32 keysym = KeyCodeTable::keysymForMacKeyCode(event.keyCode);
        const KeyCode code = keysym ? XKeysymToKeycode(m_display, keysym) : 0;
        if (code == 0)
            return false;
        codes.append(code);
    }
    for (qsizetype i = 0; i < events.size(); ++i)
        XTestFakeKeyEvent(m_display, codes.at(i), events.at(i).down ? True : False, CurrentTime);
    XFlush(m_display);
    return true;
}

} // namespace vellumo

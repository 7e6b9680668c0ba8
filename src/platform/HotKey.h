#pragma once

#include <QObject>
#include <QString>

namespace vellumo {

// A key combination as the settings keep it: a macOS virtual key code (-1 for
// no key) and a Carbon modifier mask (see KeyCodeTable).
struct KeyCombo {
    int keyCode = -1;
    quint32 modifiers = 0;

    bool isValid() const { return keyCode >= 0; }
    friend bool operator==(const KeyCombo &, const KeyCombo &) = default;
};

// One global hot key: a combination under a name. It says when it is pressed
// once it is registered with the hot-key port.
class HotKey final : public QObject {
    Q_OBJECT
public:
    HotKey(const QString &identifier, KeyCombo combo, QObject *parent = nullptr)
        : QObject(parent)
        , m_identifier(identifier)
        , m_combo(combo)
    {
    }

    const QString &identifier() const { return m_identifier; }
    KeyCombo keyCombo() const { return m_combo; }

signals:
    // Once per key press, never on release, on the main thread.
    void pressed(vellumo::HotKey *hotKey);

private:
    QString m_identifier;
    KeyCombo m_combo;
};

} // namespace vellumo

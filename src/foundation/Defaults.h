#pragma once

#include "Value.h"

#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>

namespace vellumo {

// The per-user preferences store: a typed XML property list, with an in-memory
// registration domain that is never written. A missing key reads as none (so
// integer() is 0, boolean() false); callers apply their own "unset reads as".
// Changes are written soon after they are made (coalesced), at once by
// synchronize(), and the file is created 0600 in a 0700 folder.
class Defaults final : public QObject {
    Q_OBJECT
public:
    // $XDG_CONFIG_HOME/Vellumo/Vellumo.plist (default ~/.config).
    static QString defaultPath();
    // The process-wide store at defaultPath(), created on first use.
    static Defaults &standard();

    explicit Defaults(const QString &path, QObject *parent = nullptr);
    ~Defaults() override;

    const QString &path() const { return m_path; }

    // The stored value, else the registered one, else none.
    Value object(const QString &key) const;
    // Typed readings. The file may hold a value of another kind than the program
    // writes (edited by hand, written by another tool); it is converted the way
    // typed preference stores do: a text is true when it starts with "Y", "y",
    // "T", "t" or a digit 1-9, a numeric text gives its number, a number is true
    // when non-zero. A stored value that gives no reading of the kind asked for
    // reads as the registered one, else as 0, false or "".
    QString string(const QString &key) const;
    qint64 integer(const QString &key) const;
    double real(const QString &key) const;
    bool boolean(const QString &key) const;
    // A value stored or registered for key.
    bool contains(const QString &key) const;
    // A value stored in the file for key (registration aside).
    bool isStored(const QString &key) const;
    // The file was there at the last load but could not be read: this run
    // started from empty settings, and the first write moves the file aside.
    bool foundUnreadable() const { return !m_unreadableReason.isEmpty(); }

    // A none value removes the key. Pictures and records cannot be stored and are
    // refused with a line on standard error. Setting an equal value announces nothing.
    void set(const QString &key, const Value &value);
    void remove(const QString &key);
    // Values used when a key is not stored; merged into what was registered before.
    void registerDefaults(const DictionaryRef &defaults);

    // Writes the file now; false (and the old file left whole) when that fails.
    bool synchronize();
    // Reads the file again (for a second process or a test that wrote it);
    // changes not yet written are dropped.
    void reload();
    // How long after a change the file is written (a test may use 0).
    void setWriteDelay(int msec);

    // Calls f whenever key changes (set, remove, registration); until context dies.
    QMetaObject::Connection observe(const QString &key, QObject *context, std::function<void()> f);

signals:
    void changed(const QString &key);
    // The unreadable file was moved to asidePath before the first write, or,
    // with an empty asidePath, could not be moved and is left as it is (and
    // nothing is written over it). Announced once a load.
    void setAside(const QString &asidePath, const QString &reason);

private:
    void load();
    void scheduleWrite();
    bool moveUnreadableAside();

    QString m_path;
    DictionaryRef m_values;
    DictionaryRef m_registered;
    QTimer m_writeTimer;
    bool m_dirty = false;
    // The file was there but could not be read: it is moved aside, not replaced.
    bool m_unreadable = false;
    QString m_unreadableReason;
    bool m_toldOfMoveFailure = false;
};

} // namespace vellumo

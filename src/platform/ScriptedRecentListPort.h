#pragma once

#include "RecentListPort.h"

namespace vellumo {

// The recent list of tests: what "the desktop" has opened is put in place with
// setItems() (newest first), and change() announces it the way the real list
// would, though only once observing started. It counts the snapshots taken, so
// a test can see that nothing reads the list while it does not change.
class ScriptedRecentListPort final : public RecentListPort {
    Q_OBJECT
public:
    explicit ScriptedRecentListPort(QObject *parent = nullptr) : RecentListPort(parent) {}

    void setItems(QList<RecentListItem> items) { m_items = std::move(items); }
    // Items made from file paths, newest first, each used a minute before the one above.
    void setPaths(const QStringList &paths);
    // The desktop opened a document: it goes on top, and the change is announced.
    void open(const QString &path);
    // Announces the present items as a change.
    void change();

    bool isObserving() const { return m_observing; }
    int snapshots() const { return m_snapshots; }

    QString fileName() const override { return QStringLiteral("scripted recent list"); }
    QList<RecentListItem> snapshot() const override;
    void startObserving() override { m_observing = true; }

    static RecentListItem itemFor(const QString &path, const QDateTime &used);

private:
    QList<RecentListItem> m_items;
    bool m_observing = false;
    mutable int m_snapshots = 0;
};

} // namespace vellumo

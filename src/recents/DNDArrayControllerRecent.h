#pragma once

#include "IndexSet.h"
#include "ListController.h"
#include "ListDragDelegate.h"
#include "ListTableModel.h"
#include "Value.h"

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

class QMimeData;
class QTableView;
class QWidget;

namespace vellumo {

class AlertPort;
class Defaults;
class PanelPort;
class RecentDocumentFiles;
class RecentListPort;

// What the recent documents list works through besides its list and table.
struct RecentTrackerPorts {
    RecentListPort &recentList;
    AlertPort &alerts;
    PanelPort &panels;
    RecentDocumentFiles &documents;
};

// The list behind the Recent tab. It follows the desktop's recent list: one
// second after start it fills an empty list with the ten newest documents,
// and from then on takes each newly opened one; it keeps the list to the
// chosen length, newest first. The user can add a document by hand, delete an
// entry's file from disk after a warning, and drag entries out as files.
// Nothing can be dropped on it.
class DNDArrayControllerRecent final : public QObject, public ListDragDelegate {
    Q_OBJECT
public:
    static const QString MovedRowsTypeRecent;  // "MOVED_ROWS_TYPE_Recent"
    // The file shelf's copy type: a recent entry dropped there goes on the shelf.
    static const QString CopiedRowsTypeRecent; // "COPIED_ROWS_TYPE_FILE"
    // The path the next setProperties turns into an entry ("theRecentPath]",
    // the bracket belongs to the key).
    static const QString PendingPathKey;
    static const QString LengthTagKey; // "prefsSelectedRecentsTag"
    static constexpr int seedingDelayMs = 1000;
    // The entries left after a trim, by the length setting's tag.
    static int listLength(qint64 tag);

    // The list controller shows the recents collection; the window carries the
    // warning sheet.
    DNDArrayControllerRecent(ListController *controller, QTableView *tableView, QWidget *window, Defaults &defaults,
                             RecentTrackerPorts ports, QString usedDocumentsPath, QObject *parent = nullptr);
    ~DNDArrayControllerRecent() override;

    ListController *controller() const { return m_controller; }

    // Table and sort order, the seeding one second later, and following the
    // desktop's list from now on.
    void awakeFromNib();
    // The seeding: only into an empty list.
    void firstArray();
    // The desktop's list changed: its newest document comes in unless listed.
    void recentDocumentsListChanged();
    // One entry for the pending path, re-sorted and trimmed.
    void setProperties();
    // Takes the oldest entry of the whole list away, one per call, while the
    // list is longer than its length.
    void reduceRemember();

public slots:
    void addFile(QObject *sender = nullptr);
    // Deletes the last selected entry's file from disk, after the warning.
    void remove(QObject *sender = nullptr);
    // The newest ten of the desktop's list that are not listed yet.
    void handleTimer(QObject *sender = nullptr);
    // The newest nine that are neither listed nor ever taken before.
    void handleTimerDemo(QObject *sender = nullptr);

public:
    // What the warning was about, fixed when it opened: the list may change
    // under the sheet (the desktop opens a document, which is selected).
    struct DeleteTarget {
        QString path;
        QList<Value> entries;
    };
    // Index 0 is "Delete".
    void deleteWarningSheetDidEnd(int returnCode, const DeleteTarget &target);

    // The move type with the rows, the copy type with the records, and the
    // last row's file as a URL. Always true.
    bool writeRows(const IndexSet &rows, QMimeData *pasteboard) const;

    // ListDragDelegate.
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const IndexSet &rows) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row) override;

private:
    void setSortDescriptors();
    // A new entry, appended, arranged, and filled from path.
    Value addEntry(const QString &path);
    void fill(const Value &entry, const QString &path);
    QDateTime nextDate() const;
    QStringList listedPaths() const;
    QString pendingPath() const;
    void setPendingPath(const QString &path);

    QPointer<ListController> m_controller;
    QPointer<QTableView> m_tableView;
    QPointer<QWidget> m_window;
    QPointer<ListTableModel> m_model;
    Defaults &m_defaults;
    RecentTrackerPorts m_ports;
    QString m_usedDocumentsPath;
    QTimer m_seeding;
};

} // namespace vellumo

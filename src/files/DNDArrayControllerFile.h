#pragma once

#include "EntryFiller.h"
#include "EntryPictures.h"
#include "FilesPorts.h"
#include "IndexSet.h"
#include "ListController.h"
#include "ListDragDelegate.h"
#include "ListTableModel.h"
#include "Value.h"

#include <QLabel>
#include <QLineEdit>
#include <QObject>
#include <QTableView>
#include <QPointer>
#include <QString>

#include <functional>

class QMimeData;

namespace vellumo {

class Defaults;
class ZoruRirirTableViewFiles;

// What a drop on the shelf brings along.
struct FileDragInfo {
    const QMimeData *data = nullptr;
    // The drag was started by the shelf's own table.
    bool fromOwnTable = false;
    // The copy modifier (Alt, the program's Option key) was held.
    bool optionHeld = false;
};

// The file shelf's list: adding files by the open panel and by drops from a
// file manager, filling each entry from the file system, reordering and copying
// rows by drag, offering an entry to other programs as the file itself, deleting
// an entry's file after asking, and trimming the shelf to its chosen length
// while sparing the entries marked to keep.
class DNDArrayControllerFile final : public QObject, public ListDragDelegate {
    Q_OBJECT
public:
    static const QString MovedRowsTypeFile;  // "MOVED_ROWS_TYPE_FILE"
    static const QString CopiedRowsTypeFile; // "COPIED_ROWS_TYPE_FILE"
    static const QString UriListType;        // "text/uri-list"
    // How a private drag type travels between programs: application/x-vellumo-<TYPE>.
    static QString mimeFormat(const QString &type);

    DNDArrayControllerFile(ListController *controller, QTableView *tableView, Defaults &defaults, FilesPorts ports,
                           QObject *parent = nullptr);
    ~DNDArrayControllerFile() override;

    // The inspector's picture well and tag field, the main window, and how the
    // program brings itself to the front; all optional.
    void setWindow(QWidget *window) { m_window = window; }
    void setFileImageView(QLabel *view) { m_fileImageView = view; }
    void setTagsField(QLineEdit *field) { m_tagsField = field; }
    void setBringToFront(std::function<void()> bring) { m_bringToFront = std::move(bring); }

    ListController *controller() const { return m_controller; }
    EntryPictures &pictures() { return *m_pictures; }

    // Sets the table up for the shelf's drags and drops, one selected row.
    void awakeFromNib();

    // Asks for one file or folder and puts it on the shelf. Never trims.
    void addFile(QObject *sender = nullptr);
    // Fills a new entry from the file or folder at path.
    void fillEntry(const Value &entry, const QString &path);

    // The dragged rows as the move type, the copy type and the files themselves.
    bool writeRows(const IndexSet &rows, QMimeData *pasteboard) const;
    Qt::DropAction validateDrop(const FileDragInfo &info, int proposedRow) const;
    // True when the drop changed the shelf.
    bool acceptDrop(const FileDragInfo &info, int row);
    IndexSet moveObjectsInArrangedObjectsFromIndexes(const IndexSet &indexes, qsizetype insertionIndex);

    // Asks, then deletes the selected entry's file or folder from disk and takes
    // the entry off the shelf.
    void remove(QObject *sender = nullptr);
    // The end of that question for the entry asked about; 0 is "Delete".
    void deleteWarningSheetDidEnd(int returnCode, const Value &entry);

    static QString stringForIntegerValue(quint64 bytes);
    static QString stringForObjectValue(const Value &value);

    // The shelf's length for the setting "prefsSelectedFilesTag".
    static qsizetype limitForSetting(qint64 setting);
    qsizetype limit() const;
    // Takes at most one entry off a shelf that reached its length.
    void reduceRemember();

    // ListDragDelegate: what the table's model asks.
    Qt::DropActions supportedDragActions() const override;
    Qt::DropActions supportedDropActions() const override;
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const IndexSet &rows) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row) override;

private:
    FileDragInfo infoFor(const QMimeData *data) const;
    IndexSet movedRows(const QMimeData *data) const;
    // The shelf and recent entries under the copy type; anything else there is
    // left out, since the drag may come from another program.
    static QList<Value> copiedEntries(const QMimeData *data);
    // The one local file or folder a drop names, or an empty text.
    static QString droppedPath(const QMimeData *data);
    void showPicture(const PictureRef &picture);
    void focusTags();
    void bringToFront();

    QPointer<ListController> m_controller;
    QPointer<QTableView> m_tableView;
    QPointer<ListTableModel> m_model;
    Defaults &m_defaults;
    FilesPorts m_ports;
    std::shared_ptr<EntryPictures> m_pictures;
    EntryFiller m_filler;
    QPointer<QWidget> m_window;
    QPointer<QLabel> m_fileImageView;
    QPointer<QLineEdit> m_tagsField;
    std::function<void()> m_bringToFront;
    // The data of the drag this table started last: a drop carrying this very
    // object comes from our own rows. Qt deletes it when the drag ends.
    mutable QPointer<const QMimeData> m_ownDrag;
};

} // namespace vellumo

#pragma once

#include "EntryPictures.h"
#include "EntryInspectorView.h"
#include "FilesPorts.h"
#include "ListController.h"
#include "Value.h"

#include <QObject>
#include <QPointer>
#include <QHash>
#include <QRect>
#include <QTableView>

#include <functional>

namespace vellumo {

class PreviewWindow;

// The inspector of the shelf and of the recent list. At every selection change
// it refreshes all entries of its list from the file system (size, dates,
// pictures) and writes their tags onto their files, then shows the selected
// entry. Its commands act on the selected entry: preview, reveal in the file
// manager, open, refresh, take off the list. The two lists differ only in what
// Kind says.
class EntryInspector : public QObject {
    Q_OBJECT
public:
    struct Kind {
        // The selected entry's size is kept as its size text (the shelf), or
        // as the byte count like every other entry (the recent list).
        bool selectedSizeAsText = true;
        QString deleteTitle;
        QString deleteMessage;
        QString deleteButton;
    };
    static Kind shelfKind();
    static Kind recentKind();

    // How the preview window comes and goes: growing out of a screen rectangle
    // and shrinking into one. Without them it is simply shown and hidden.
    struct Zoom {
        std::function<void(QWidget *window, const QRect &from)> on;
        std::function<void(QWidget *window, const QRect &into)> off;
    };

    EntryInspector(ListController *list, QTableView *tableView, EntryInspectorView *view, FilesPorts ports, Kind kind,
                   QObject *parent = nullptr);
    ~EntryInspector() override;

    void setWindow(QWidget *window) { m_window = window; }
    void setZoom(Zoom zoom) { m_zoom = std::move(zoom); }
    void setBringToFront(std::function<void()> bring) { m_bringToFront = std::move(bring); }

    // Connects to the list's selection and the table's double-click.
    void awakeFromNib();

    // The selection changed: refresh everything, then show the selected entry.
    void observeValueForKeyPath();
    // Reads every shown entry's file again and writes its tags onto it.
    void changeProperties();
    void changePropertiesAction(QObject *sender = nullptr) { Q_UNUSED(sender); changeProperties(); }
    // Shows entry's fields and picture in the inspector (a shelf or a recent entry).
    void showEntry(const Value &entry);

    void quickLook(QWidget *sender = nullptr);
    void revealFile(QObject *sender = nullptr);
    void openFile(QObject *sender = nullptr);
    void doubleAction(QObject *sender = nullptr);
    void deleteFile(QObject *sender = nullptr);

    // The tag field was edited: the selected entry takes its names, and they go
    // onto the file at once.
    void tagsFieldChanged();

    PreviewWindow *qlWindow() const { return m_qlWindow; }
    EntryPictures &pictures() { return *m_pictures; }

private:
    // Writes names onto the file; a refusal is said once, the first time.
    void writeTags(const QString &path, const QStringList &names, qint64 changedNs = 0);
    // True when the entry looks different in the list now.
    bool refreshEntry(const Value &entry);
    Value selectedEntry() const;
    bool alertNoSelection();
    void bringToFront();

    QPointer<ListController> m_list;
    QPointer<QTableView> m_tableView;
    QPointer<EntryInspectorView> m_view;
    FilesPorts m_ports;
    Kind m_kind;
    std::shared_ptr<EntryPictures> m_pictures;
    QPointer<QWidget> m_window;
    Zoom m_zoom;
    std::function<void()> m_bringToFront;
    PreviewWindow *m_qlWindow = nullptr;
    // The names known to be on a file as of its last change: any change of its
    // tags changes that time, so until it moves the names need no writing.
    struct TagsOnFile {
        qint64 changedNs = 0;
        QStringList names;
    };
    QHash<QString, TagsOnFile> m_tagsOnFile;
    bool m_toldTagFailure = false;
};

} // namespace vellumo

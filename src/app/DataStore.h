#pragma once

#include "AtomicFile.h"
#include "Value.h"

#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

class QWidget;

namespace vellumo {

class AlertPort;
class Defaults;

// Where the user's lists live for the whole run and how they reach the disk:
// the four collections, edited in place by the list controllers, are read from
// the data file at start, archived every minute and written by a writer thread,
// and written whole once more when the program ends. A copied text is in
// mailboxes() from the moment it is captured and in the data file after the
// next minute's save or the quit.
class DataStore final : public QObject {
    Q_OBJECT
public:
    explicit DataStore(AlertPort &alerts, QObject *parent = nullptr);
    // Waits for a minute's save still being written.
    ~DataStore() override;

    ArrayRef mailboxes() const { return _mailboxes; }
    ArrayRef archives() const { return _archives; }
    ArrayRef files() const { return _files; }
    ArrayRef recents() const { return _recents; }
    // A copy of the list's entries takes the collection's place; the same list changes nothing.
    void setMailboxes(const ArrayRef &list);
    void setArchives(const ArrayRef &list);
    void setFiles(const ArrayRef &list);
    void setRecents(const ArrayRef &list);

    // The window an alert about the data file stands over.
    void setWindow(QWidget *window) { m_window = window; }

    // Reads the data file into the collections. A file that cannot be read is
    // moved aside and the user told once; the lists start empty.
    void load();
    // Tells the user where an unreadable settings file went (or that it stayed
    // in place), as for the data file, whenever the store moves one aside.
    void tellOfSettingsSetAside(Defaults &defaults);
    // Archives every minute from now on.
    void startSavingEveryMinute();
    // The minute's save: archived here, written and flushed on the writer thread.
    // Nothing to do when nothing changed since the last save that reached the
    // disk and the file there is still the one it wrote.
    void autoSave();
    // Waits for the minute's saves still being written and takes in how they ended.
    void waitForSaves();
    // Writes the data file now, after any minute's save still on its way; true
    // when it was written whole.
    bool save();
    // What the program ends with: the data file, and the paths of the used
    // documents in the order the user sees them.
    void saveAtQuit(const ArrayRef &usedDocumentPaths);

    // True once the data file could not be written and has not been since.
    bool isFailingToSave() const { return !m_saveProblem.isEmpty(); }

    // The data file's path; its folder is created (0700) when missing.
    QString pathForDataFile() const;
    static QString supportFolder();
    static QString usedDocumentsPath();
    // Removes what saves cut short (a kill, a crash, the power) left beside the
    // data file, the used-documents file and the settings file. Only while this
    // process holds the instance lock: another Vellumo's save may be under way.
    static void removeLeftoversOfInterruptedSaves(const QString &settingsPath);

signals:
    // A collection was replaced (load, import): the controllers bound to it follow.
    void mailboxesReplaced();
    void archivesReplaced();
    void filesReplaced();
    void recentsReplaced();
    // Saving failed (where and why, for the status line), or, with an empty
    // text, works again.
    void saveProblemChanged(const QString &text);

private:
    static bool replaceCollection(ArrayRef &field, const ArrayRef &list);
    // What the data file holds: the four collections under their names.
    DictionaryRef dataFileRoot() const;
    void setAside(const QString &path, const QString &reason);
    // Shown once the program runs, so that the start is not held up by the alert.
    void alertLater(const QString &title, const QString &message);
    // Why the root cannot be ours: a collection that is not a list of records.
    static QString collectionsProblem(const DictionaryRef &root);
    // Every save reports here, on this thread: the user hears of a failure
    // once a run, the status line follows every outcome. A save that reached
    // the disk says which state of the collections it wrote (the mutation count
    // when it was archived) and what the file looked like once written.
    void saveFinished(const QString &path, const QString &error, quint64 archivedAt = 0,
                      const AtomicFile::Stamp &written = {});
    // True when the data file holds what the collections hold now.
    bool isSavedAsItIs(const QString &path) const;

    AlertPort &m_alerts;
    QPointer<QWidget> m_window;
    ArrayRef _mailboxes;
    ArrayRef _archives;
    ArrayRef _files;
    ArrayRef _recents;
    QTimer m_saveTimer;
    // One thread, so that saves reach the disk in the order they were made.
    QThreadPool m_fileWriter;
    // Set when an unreadable data file could not be moved aside: saving would destroy it.
    bool m_saveRefused = false;
    QString m_saveProblem;
    bool m_toldOfSaveFailure = false;
    // The state of the collections the data file last took, and the file as it
    // was then; an invalid stamp until a load or a save has made them agree.
    quint64 m_savedMutationCount = 0;
    AtomicFile::Stamp m_savedStamp;
};

} // namespace vellumo

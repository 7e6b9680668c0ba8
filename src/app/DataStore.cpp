/*
 * Holds four lists in memory and carries them between the collections and one data file. load()
 * fills them and notes the mutation count and the file's stamp; autoSave() compares both to decide
 * whether there is anything to write. Archiving runs on the store's own thread, writing runs on a
 * pool thread, and the outcome comes back as a queued call to saveFinished(), which save() calls
 * directly. load() has to run before the first save, because until then the collections are empty
 * and would be written over the user's file.
 */
#include "DataStore.h"

#include "AlertPort.h"
#include "AtomicFile.h"
#include "Defaults.h"
#include "KeyedArchiver.h"
#include "MutationCount.h"
#include "PropertyList.h"
#include "Record.h"
#include "XdgPaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QWidget>

namespace vellumo {

namespace {
constexpr int saveIntervalMs = 60 * 1000;
} // namespace

DataStore::DataStore(AlertPort &alerts, QObject *parent)
    : QObject(parent)
    , m_alerts(alerts)
    , _mailboxes(ArrayObject::make())
    , _archives(ArrayObject::make())
    , _files(ArrayObject::make())
    , _recents(ArrayObject::make())
{
    m_fileWriter.setMaxThreadCount(1);
    connect(&m_saveTimer, &QTimer::timeout, this, &DataStore::autoSave);
}

// The writer's task uses the store to post its outcome, so the store must outlive the task. An
// outcome still queued when the store goes is dropped with it.
DataStore::~DataStore() { m_fileWriter.waitForDone(); }

// Collections ---------------------------------------------------------------

bool DataStore::replaceCollection(ArrayRef &field, const ArrayRef &list)
{
    // A null list passes this test and always counts as a replacement. That is why load()
    // announces all four collections even when there was no file to read.
    if (list && list == field)
        return false;
    MutationCount::note();
    // A new array takes the field's place and the old one is not refilled. Whoever kept the ref
    // from an earlier mailboxes() still holds the old list and needs the replaced signal to fetch
    // the new one.
    field = list ? ArrayObject::make(std::as_const(*list).items()) : ArrayObject::make();
    return true;
}

void DataStore::setMailboxes(const ArrayRef &list)
{
    if (replaceCollection(_mailboxes, list))
        emit mailboxesReplaced();
}

void DataStore::setArchives(const ArrayRef &list)
{
    if (replaceCollection(_archives, list))
        emit archivesReplaced();
}

void DataStore::setFiles(const ArrayRef &list)
{
    if (replaceCollection(_files, list))
        emit filesReplaced();
}

void DataStore::setRecents(const ArrayRef &list)
{
    if (replaceCollection(_recents, list))
        emit recentsReplaced();
}

// Loading -------------------------------------------------------------------

void DataStore::load()
{
    const QString path = pathForDataFile();
    DictionaryRef root;
    // Taken before the read: a file replaced meanwhile no longer matches it.
    AtomicFile::Stamp loaded = AtomicFile::stampOf(path);
    if (QFileInfo::exists(path)) {
        const ReadResult result = KeyedUnarchiver::unarchiveFile(path);
        root = result.value.dictionary();
        // The order matters: collectionsProblem() dereferences the root, so it may run only once
        // the read has succeeded and the root is known to be a dictionary.
        QString problem = !result.ok() ? result.error : !root ? tr("its root is not a dictionary") : collectionsProblem(root);
        if (!problem.isEmpty()) {
            // Loading what fits would let the next save drop the rest for good.
            root.reset();
            // With an invalid stamp isSavedAsItIs() answers false, so the next minute's save
            // writes a new file even if no list has changed, unless setAside() has refused saving.
            loaded = {};
            setAside(path, problem);
        }
    }
    const auto entry = [&root](const char *key) { return root ? root->value(QString::fromLatin1(key)).array() : ArrayRef(); };
    // These four calls raise the mutation count themselves, so the count is noted only after them.
    // Noted earlier, it would make the first minute's save see a change that never happened.
    setMailboxes(entry("mailboxes"));
    setArchives(entry("archives"));
    setFiles(entry("files"));
    setRecents(entry("recents"));
    // What was read is what the file holds: until something changes, the
    // minute's save would only write it again.
    m_savedMutationCount = MutationCount::now();
    m_savedStamp = loaded;
}

// Returns an empty text when the root can be used. A missing key is no problem and gives an empty
// list: a root with only mailboxes and archives loads with files and recents empty. A key that is
// present must hold a list, and a single entry that is no Record turns the whole file down.
QString DataStore::collectionsProblem(const DictionaryRef &root)
{
    for (const char *key : {"mailboxes", "archives", "files", "recents"}) {
        const QString name = QString::fromLatin1(key);
        if (!root->contains(name))
            continue;
        const Value collection = root->value(name);
        const ArrayRef list = collection.array();
        if (!list)
            return tr("its %1 are not a list").arg(name);
        for (const Value &entry : list->items())
            if (!entry.objectAs<Record>())
                return tr("its %1 hold something other than entries").arg(name);
    }
    return {};
}

// A data file that cannot be read is never overwritten by the next save: it is
// moved aside and the user is told once where it went.
void DataStore::setAside(const QString &path, const QString &reason)
{
    const QString aside = AtomicFile::moveAside(path);
    const bool moved = !aside.isEmpty();
    // While this is set, save() and autoSave() return before they touch the file, and
    // saveFinished() is not reached, so no save problem is announced either.
    m_saveRefused = !moved;
    qWarning("Vellumo: the data file %s could not be read (%s)", qPrintable(path), qPrintable(reason));
    const QString message =
        moved ? tr("The file was moved to %1 and Vellumo starts with empty lists. Nothing in it has been deleted.")
                    .arg(QDir::toNativeSeparators(aside))
              : tr("The file %1 could not be moved aside. Vellumo starts with empty lists and will not save "
                   "until it is restarted, so the file stays as it is.")
                    .arg(QDir::toNativeSeparators(path));
    alertLater(tr("Your Vellumo data could not be read"), message);
}

void DataStore::tellOfSettingsSetAside(Defaults &defaults)
{
    // The path is copied now, since the signal may come much later. A signal emitted before this
    // connection is made is not heard.
    connect(&defaults, &Defaults::setAside, this, [this, path = defaults.path()](const QString &aside, const QString &reason) {
        qWarning("Vellumo: the settings file %s could not be read (%s)", qPrintable(path), qPrintable(reason));
        const QString message =
            !aside.isEmpty()
                ? tr("The file was moved to %1 and Vellumo starts with its standard settings. Nothing in it has been deleted.")
                      .arg(QDir::toNativeSeparators(aside))
                : tr("The file %1 could not be moved aside. Vellumo starts with its standard settings and will not "
                     "save them, so the file stays as it is.")
                      .arg(QDir::toNativeSeparators(path));
        alertLater(tr("Your Vellumo settings could not be read"), message);
    });
}

void DataStore::alertLater(const QString &title, const QString &message)
{
    // m_window is read when the timer fires, not when the alert is asked for, so a window set
    // between load() and the start of the event loop is still used.
    QTimer::singleShot(0, this, [this, title, message] { m_alerts.show(title, message, {tr("OK")}, m_window); });
}

// Saving --------------------------------------------------------------------

DictionaryRef DataStore::dataFileRoot() const
{
    // These keys must match the ones load() and collectionsProblem() look up. One renamed only
    // here would read back as a missing list, which loads empty without complaint.
    return DictionaryObject::make({{QStringLiteral("mailboxes"), _mailboxes},
                                   {QStringLiteral("archives"), _archives},
                                   {QStringLiteral("files"), _files},
                                   {QStringLiteral("recents"), _recents}});
}

void DataStore::startSavingEveryMinute() { m_saveTimer.start(saveIntervalMs); }

// The minute's save archives the collections here, where they are edited, and
// leaves writing and flushing the file to the writer thread, so the window is
// held only for the archiving.
void DataStore::autoSave()
{
    if (m_saveRefused)
        return;
    QString error;
    const QString path = pathForDataFile();
    if (isSavedAsItIs(path))
        return;
    QByteArray bytes = KeyedArchiver::archivedData(dataFileRoot(), &error);
    // Counted after archiving: nothing else runs on this thread meanwhile, and
    // what the archiving made for itself is no change to the collections.
    const quint64 archivedAt = MutationCount::now();
    if (bytes.isEmpty()) {
        // Nothing was archived, so no write starts and the file on disk stays as it was. The stamp
        // defaults to an invalid one, which makes the next minute try again.
        saveFinished(path, error);
        return;
    }
    m_fileWriter.start([this, path, archivedAt, bytes = std::move(bytes)] {
        QString error;
        const AtomicFile::Stamp written = AtomicFile::write(path, bytes, &error) ? AtomicFile::stampOf(path) : AtomicFile::Stamp();
        // Told on the store's own thread; dropped if the store is gone by then.
        QMetaObject::invokeMethod(
            this, [this, path, error, archivedAt, written] { saveFinished(path, error, archivedAt, written); },
            Qt::QueuedConnection);
    });
}

bool DataStore::isSavedAsItIs(const QString &path) const
{
    // The file is looked at only when the count already matches. Comparing its stamp catches a
    // file that was replaced behind the program's back while the lists stayed the same.
    return m_savedStamp.isValid() && MutationCount::now() == m_savedMutationCount
           && AtomicFile::stampOf(path) == m_savedStamp;
}

void DataStore::saveFinished(const QString &path, const QString &error, quint64 archivedAt,
                             const AtomicFile::Stamp &written)
{
    // A failed save leaves the disk behind the collections, whatever the count says.
    m_savedStamp = error.isEmpty() ? written : AtomicFile::Stamp();
    // This is the count at archiving, not the current one, because the lists can change while the
    // file is being written. If they were archived at 40 and an edit makes it 41 meanwhile, 40 is
    // stored here and the next autoSave() sees 41 and writes again.
    m_savedMutationCount = archivedAt;
    if (error.isEmpty()) {
        if (!m_saveProblem.isEmpty()) {
            m_saveProblem.clear();
            emit saveProblemChanged(QString());
        }
        return;
    }
    qWarning("Vellumo: the data could not be saved: %s", qPrintable(error));
    const QString text = tr("Vellumo cannot save to %1: %2").arg(QDir::toNativeSeparators(path), error);
    // The same failure every minute is announced once; a different reason or path is announced
    // again.
    if (text != m_saveProblem) {
        m_saveProblem = text;
        emit saveProblemChanged(text);
    }
    if (m_toldOfSaveFailure)
        return;
    // Set before the alert is shown and not reset by a later success, so a second failure while
    // the alert is pending queues no other.
    m_toldOfSaveFailure = true;
    // Shown once the save is over, so that an alert never interrupts one.
    QTimer::singleShot(0, this, [this, path, error] {
        m_alerts.show(tr("Your Vellumo data cannot be saved"),
                      tr("Saving to %1 failed: %2\n\nVellumo keeps everything in memory and tries again at every save. "
                         "Make room or fix the folder's permissions before you quit.")
                          .arg(QDir::toNativeSeparators(path), error),
                      {tr("OK")}, m_window);
    });
}

void DataStore::waitForSaves()
{
    m_fileWriter.waitForDone();
    // A finished task has only posted its outcome. Delivering it here lets the caller see the
    // result at once, without waiting for the event loop.
    QCoreApplication::sendPostedEvents(this, QEvent::MetaCall);
}

bool DataStore::save()
{
    if (m_saveRefused)
        return false;
    // A minute's save still being written must not land after this one.
    m_fileWriter.waitForDone();
    QString error;
    const QString path = pathForDataFile();
    const bool written = KeyedArchiver::archiveRootObject(dataFileRoot(), path, &error);
    const quint64 archivedAt = MutationCount::now();
    // saveFinished() judges by the error text alone, so a failure without one would be taken for a
    // success.
    if (!written && error.isEmpty())
        error = tr("the file could not be written");
    saveFinished(path, error, archivedAt, written ? AtomicFile::stampOf(path) : AtomicFile::Stamp());
    return written;
}

void DataStore::saveAtQuit(const ArrayRef &usedDocumentPaths)
{
    // Stopped first, so that no minute's save can start after the last one.
    m_saveTimer.stop();
    save();
    QString error;
    // A null list is written as an empty one, replacing the paths of an earlier run. A failure
    // here is only logged.
    if (!PropertyList::writeFile(usedDocumentsPath(), usedDocumentPaths ? usedDocumentPaths : ArrayObject::make(), PropertyList::Format::Xml, &error))
        qWarning("Vellumo: the used-documents list could not be written: %s", qPrintable(error));
}

// Paths ---------------------------------------------------------------------

QString DataStore::supportFolder() { return XdgPaths::dataHome() + QStringLiteral("/Vellumo"); }

QString DataStore::usedDocumentsPath() { return supportFolder() + QStringLiteral("/usedDocs.plist"); }

void DataStore::removeLeftoversOfInterruptedSaves(const QString &settingsPath)
{
    int removed = 0;
    // The data file's path is put together here because pathForDataFile() would also create the
    // folder. The file name must stay the same in both.
    for (const QString &path : {supportFolder() + QStringLiteral("/Vellumo.mdb"), usedDocumentsPath(), settingsPath})
        removed += AtomicFile::removeStaleTemporaries(path);
    if (removed > 0)
        qInfo("Vellumo: removed %d temporary file(s) of saves that were cut short", removed);
}

QString DataStore::pathForDataFile() const
{
    const QString folder = supportFolder();
    // Done on each call, so a folder that disappears during the run is made again by the next
    // save.
    AtomicFile::ensurePrivateFolder(folder);
    return folder + QStringLiteral("/Vellumo.mdb");
}

} // namespace vellumo

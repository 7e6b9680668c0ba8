#include "DataStore.h"

#include "AlertPort.h"
#include "AtomicFile.h"
#include "KeyedArchiver.h"
#include "PropertyList.h"
#include "XdgPaths.h"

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

DataStore::~DataStore() { m_fileWriter.waitForDone(); }

// Collections ---------------------------------------------------------------

bool DataStore::replaceCollection(ArrayRef &field, const ArrayRef &list)
{
    if (list && list == field)
        return false;
    field = list ? ArrayObject::make(list->items()) : ArrayObject::make();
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
    if (QFileInfo::exists(path)) {
        const ReadResult result = KeyedUnarchiver::unarchiveFile(path);
        root = result.value.dictionary();
        if (!result.ok() || !root)
            setAside(path, result.ok() ? tr("its root is not a dictionary") : result.error);
    }
    const auto entry = [&root](const char *key) { return root ? root->value(QString::fromLatin1(key)).array() : ArrayRef(); };
    setMailboxes(entry("mailboxes"));
    setArchives(entry("archives"));
    setFiles(entry("files"));
    setRecents(entry("recents"));
}

// A data file that cannot be read is never overwritten by the next save: it is
// moved aside and the user is told once where it went.
void DataStore::setAside(const QString &path, const QString &reason)
{
    const QString aside = AtomicFile::moveAside(path);
    const bool moved = !aside.isEmpty();
    m_saveRefused = !moved;
    qWarning("Vellumo: the data file %s could not be read (%s)", qPrintable(path), qPrintable(reason));
    const QString message =
        moved ? tr("The file was moved to %1 and Vellumo starts with empty lists. Nothing in it has been deleted.")
                    .arg(QDir::toNativeSeparators(aside))
              : tr("The file %1 could not be moved aside. Vellumo starts with empty lists and will not save "
                   "until it is restarted, so the file stays as it is.")
                    .arg(QDir::toNativeSeparators(path));
    // Told once the program runs, so that the start is not held up by the alert.
    QTimer::singleShot(0, this, [this, message] {
        m_alerts.show(tr("Your Vellumo data could not be read"), message, {tr("OK")}, m_window);
    });
}

// Saving --------------------------------------------------------------------

DictionaryRef DataStore::dataFileRoot() const
{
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
    QByteArray bytes = KeyedArchiver::archivedData(dataFileRoot(), &error);
    if (bytes.isEmpty()) {
        qWarning("Vellumo: the data could not be saved: %s", qPrintable(error));
        return;
    }
    m_fileWriter.start([path = pathForDataFile(), bytes = std::move(bytes)] {
        QString error;
        if (!AtomicFile::write(path, bytes, &error))
            qWarning("Vellumo: the data could not be saved: %s", qPrintable(error));
    });
}

bool DataStore::save()
{
    if (m_saveRefused)
        return false;
    // A minute's save still being written must not land after this one.
    m_fileWriter.waitForDone();
    QString error;
    if (!KeyedArchiver::archiveRootObject(dataFileRoot(), pathForDataFile(), &error)) {
        qWarning("Vellumo: the data could not be saved: %s", qPrintable(error));
        return false;
    }
    return true;
}

void DataStore::saveAtQuit(const ArrayRef &usedDocumentPaths)
{
    m_saveTimer.stop();
    save();
    QString error;
    if (!PropertyList::writeFile(usedDocumentsPath(), usedDocumentPaths ? usedDocumentPaths : ArrayObject::make(), PropertyList::Format::Xml, &error))
        qWarning("Vellumo: the used-documents list could not be written: %s", qPrintable(error));
}

// Paths ---------------------------------------------------------------------

QString DataStore::supportFolder() { return XdgPaths::dataHome() + QStringLiteral("/Vellumo"); }

QString DataStore::usedDocumentsPath() { return supportFolder() + QStringLiteral("/usedDocs.plist"); }

QString DataStore::pathForDataFile() const
{
    const QString folder = supportFolder();
    AtomicFile::ensurePrivateFolder(folder);
    return folder + QStringLiteral("/Vellumo.mdb");
}

} // namespace vellumo

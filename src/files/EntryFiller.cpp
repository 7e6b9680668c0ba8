/*
 * Turns a path into the properties of a new shelf or recent entry. fill() reads the file's
 * attributes once, writes the properties straight into the entry's dictionary, gets both pictures
 * from the shared EntryPictures and returns the larger one to the caller.
 */
#include "EntryFiller.h"

#include "Clock.h"
#include "EntryPictures.h"
#include "FileAttributes.h"
#include "NNFile.h"
#include "Record.h"
#include "SizeText.h"
#include "TaggedRecord.h"

#include <QMimeDatabase>

namespace vellumo {

EntryFiller::EntryFiller(std::shared_ptr<EntryPictures> pictures, std::shared_ptr<TagPort> tags)
    : m_pictures(std::move(pictures))
    , m_tags(std::move(tags))
{
}

QString EntryFiller::titleForPath(const QString &path)
{
    QString name = path;
    // Trailing slashes go first, or "/home/docs/" would give an empty name. A lone "/" is kept by
    // the size check.
    while (name.size() > 1 && name.endsWith(QLatin1Char('/')))
        name.chop(1);
    name = name.mid(name.lastIndexOf(QLatin1Char('/')) + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A dot at position 0 marks a hidden file, not an extension, hence the test for more than 0.
    return dot > 0 ? name.left(dot) : name;
}

QString EntryFiller::kindForPath(const QString &path)
{
    static const QMimeDatabase database;
    return database.mimeTypeForFile(path).comment();
}

PictureRef EntryFiller::fill(const Value &entry, const QString &path) const
{
    const DictionaryRef properties = Record::propertiesOf(entry);
    // An entry without properties is left untouched, and the caller gets a null picture.
    if (!properties)
        return {};
    properties->set(QStringLiteral("path"), path);
    properties->set(QStringLiteral("keep"), QStringLiteral("0"));
    properties->set(QStringLiteral("kind"), kindForPath(path));
    properties->set(QStringLiteral("title"), titleForPath(path));
    const FileAttributes attributes = FileAttributes::read(path);
    // Size and dates are written only when known, so they stay unset for a path that cannot be
    // read.
    if (attributes.size)
        properties->set(QStringLiteral("size"), SizeText::forByteCount(*attributes.size));
    if (attributes.created.isValid())
        properties->set(QStringLiteral("created"), attributes.created);
    if (attributes.modified.isValid())
        properties->set(QStringLiteral("modified"), attributes.modified);
    const PictureRef picture = m_pictures->picture(path, attributes);
    properties->set(QStringLiteral("image"), picture);
    // The list shows the mini icon at once; the entry was selected, and so
    // refreshed, before it had a path.
    if (attributes.exists)
        properties->set(QStringLiteral("minicon"), m_pictures->minicon(path, attributes));
    properties->set(QStringLiteral("date"), now());
    // Tags need both a record that can hold them and a tag port; otherwise the entry's tags stay
    // as they are.
    if (const auto record = entry.objectAs<TaggedRecord>(); record && m_tags)
        record->setTags(ArrayObject::fromStrings(NNFile(*m_tags, path).tags()));
    return picture;
}

} // namespace vellumo

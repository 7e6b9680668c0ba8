#include "Record.h"

#include "Clock.h"

// The images live in this static library; their initializer is only linked in
// when something calls it.
static void initImageResources() { Q_INIT_RESOURCE(images); }

namespace vellumo {

Record::Record() { ensureImages(); }

void Record::ensureImages()
{
    static const bool loaded = (initImageResources(), true);
    Q_UNUSED(loaded);
}

Value Record::valueForKey(const QString &key) const
{
    if (key == u"properties")
        return m_properties ? Value(m_properties) : Value();
    return {};
}

DictionaryRef Record::newShelfEntryProperties()
{
    auto properties = DictionaryObject::make();
    properties->reserve(shelfEntryKeys().size());
    properties->set(shelfEntryKeys().first(), creationDate());
    for (qsizetype i = 1; i < shelfEntryKeys().size(); ++i)
        properties->set(shelfEntryKeys().at(i), QString());
    return properties;
}

const QStringList &Record::shelfEntryKeys()
{
    static const QStringList keys{"date", "title", "path", "kind", "size", "created", "modified", "keep",
                                  "minicon", "comment", "note", "entryvalue", "1", "2", "3", "4", "5",
                                  "6", "7", "8", "9", "10"};
    return keys;
}

QDateTime Record::creationDate() { return now(); }

ArrayRef Record::copyOf(const ArrayRef &list)
{
    // A list setter replaces what a save would write.
    MutationCount::note();
    return list ? ArrayObject::make(std::as_const(*list).items()) : ArrayRef();
}

void Record::takeCopyOfProperties(const DictionaryRef &properties)
{
    if (properties == m_properties)
        return;
    MutationCount::note();
    // Later changes to the caller's dictionary must not reach the record.
    m_properties = properties ? properties->deepCopy() : DictionaryRef();
}

void Record::shareProperties(const DictionaryRef &properties)
{
    if (properties == m_properties)
        return;
    MutationCount::note();
    m_properties = properties;
}

DictionaryRef Record::propertiesOf(const Value &record)
{
    const auto object = record.objectAs<Record>();
    return object ? object->properties() : DictionaryRef();
}

} // namespace vellumo

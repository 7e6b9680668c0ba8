/*
 * Builds library records for the tests and reads them back. Each maker fills the properties of one
 * new object and returns a Value that shares it, so a test can keep the Value and later look for
 * that very record in a list. The readers go through the same properties key path that the makers
 * fill.
 */
#pragma once

#include "Archiv.h"
#include "Email.h"
#include "File.h"
#include "ListController.h"
#include "Mailbox.h"
#include "Recent.h"

#include <QStringList>

namespace vellumo {

inline DictionaryRef props(const Value &record) { return record.valueForKeyPath(QStringLiteral("properties")).dictionary(); }
inline QString text(const Value &record, const char *key)
{
    return record.valueForKeyPath(QStringLiteral("properties.") + QString::fromLatin1(key)).toText();
}
// Lists the arranged objects: what a search hides is left out, and the order is the shown one.
inline QStringList titles(const ListController *list)
{
    QStringList out;
    for (const Value &record : list->arrangedObjects())
        out << text(record, "title");
    return out;
}

inline Value makeClipping(const QString &body)
{
    auto clipping = std::make_shared<Mailbox>();
    // A body of up to 75 characters is its own title.
    clipping->properties()->set(QStringLiteral("title"), body.left(75));
    clipping->properties()->set(QStringLiteral("body"), body);
    clipping->properties()->set(QStringLiteral("bodystring"), body);
    return Value(clipping);
}

inline Value makeSnippet(const QString &title, const QString &body = {}, const QStringList &tags = {})
{
    auto snippet = std::make_shared<Email>();
    snippet->properties()->set(QStringLiteral("title"), title);
    snippet->properties()->set(QStringLiteral("body"), body);
    // Without tags the record gets no tag list at all, not an empty one.
    if (!tags.isEmpty())
        snippet->setTags(ArrayObject::fromStrings(tags));
    return Value(snippet);
}

inline Value makeGroup(const QString &title, const QList<Value> &snippets = {})
{
    auto group = std::make_shared<Archiv>();
    group->properties()->set(QStringLiteral("title"), title);
    for (const Value &snippet : snippets)
        group->emails()->append(snippet);
    return Value(group);
}

template <class Entry> Value makeEntry(const QString &title, const QStringList &tags = {})
{
    auto entry = std::make_shared<Entry>();
    entry->properties()->set(QStringLiteral("title"), title);
    entry->properties()->set(QStringLiteral("path"), QStringLiteral("/tmp/") + title);
    if (!tags.isEmpty())
        entry->setTags(ArrayObject::fromStrings(tags));
    return Value(entry);
}

} // namespace vellumo

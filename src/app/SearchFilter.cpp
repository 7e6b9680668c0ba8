/*
 * Tests a record against the search text, looking through its property values first and its tags
 * after, and stops at the first hit. predicateFor wraps that test for a list controller, and gives
 * an empty predicate for an empty search.
 */
#include "SearchFilter.h"

namespace vellumo {

bool SearchFilter::matches(const Value &record, const QString &search) const
{
    const DictionaryRef properties = record.valueForKeyPath(QStringLiteral("properties")).dictionary();
    if (properties)
        for (const QString &key : propertyKeys)
            if (properties->value(key).toText().contains(search, Qt::CaseInsensitive))
                return true;
    if (withTags)
        if (const ArrayRef tags = record.valueForKeyPath(QStringLiteral("tags")).array())
            for (const Value &tag : *tags)
                if (tag.toText().contains(search, Qt::CaseInsensitive))
                    return true;
    return false;
}

ListController::Predicate SearchFilter::predicateFor(const QString &search) const
{
    if (search.isEmpty())
        return {};
    // Captures copies of the filter and the text, so the predicate can outlive both.
    return [filter = *this, search](const Value &record) { return filter.matches(record, search); };
}

} // namespace vellumo

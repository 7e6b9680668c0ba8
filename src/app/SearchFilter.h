#pragma once

#include "ListController.h"

#include <QString>
#include <QStringList>

namespace vellumo {

// What a search field matches in its list: the given property keys, and the tag
// names when withTags is set, each compared case-insensitively as a substring.
// An empty search shows everything.
struct SearchFilter {
    QStringList propertyKeys;
    bool withTags = false;

    ListController::Predicate predicateFor(const QString &search) const;
    bool matches(const Value &record, const QString &search) const;
};

} // namespace vellumo

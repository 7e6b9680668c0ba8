/*
 * Collects the tag names in use into a sorted, duplicate-free list and filters that list by prefix
 * for completion. Nothing is cached: each completion request runs allTags again, so a changed tag
 * shows up at the next one. The controllers are only borrowed, and a null one contributes no
 * names.
 */
#include "TagTokenFieldDelegate.h"

#include "ListController.h"

#include <QSet>

#include <algorithm>

namespace vellumo {

namespace {

void addTagsOf(const Value &record, QSet<QString> &names)
{
    const ArrayRef tags = record.valueForKeyPath(QStringLiteral("tags")).array();
    // A record whose tag list was never set gives a null array here and adds nothing.
    if (!tags)
        return;
    for (const Value &tag : *tags)
        if (tag.isText())
            names.insert(tag.text());
}

} // namespace

TagTokenFieldDelegate::TagTokenFieldDelegate(ListController *recentController, ListController *documentsController,
                                             ListController *itemsController, QObject *parent)
    : QObject(parent)
    , m_recents(recentController)
    , m_documents(documentsController)
    , m_items(itemsController)
{
}

QStringList TagTokenFieldDelegate::allTags() const
{
    QSet<QString> names;
    // The whole collections behind the recent and file lists, searched or not...
    for (ListController *list : {m_recents, m_documents})
        if (list && list->content())
            for (const Value &record : *list->content())
                addTagsOf(record, names);
    // ...but only the snippets that are shown.
    if (m_items)
        for (const Value &record : m_items->arrangedObjects())
            addTagsOf(record, names);

    // The set yields names in no fixed order, so the comparator below must settle every tie
    // itself.
    QStringList sorted(names.cbegin(), names.cend());
    // Work and work compare equal without case; their own order keeps the list stable.
    std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
        const int c = a.compare(b, Qt::CaseInsensitive);
        return c != 0 ? c < 0 : a < b;
    });
    return sorted;
}

QStringList TagTokenFieldDelegate::completionsForSubstring(QObject *, const QString &substring, int, int *) const
{
    QStringList completions = allTags();
    // For "Wo", "Work" stays while "work" and "Wo" itself go; an empty substring keeps every
    // non-empty name.
    completions.removeIf([&](const QString &name) { return !name.startsWith(substring) || name == substring; });
    return completions;
}

QString TagTokenFieldDelegate::editingStringForRepresentedObject(QObject *, const QString &representedObject) const
{
    return representedObject;
}

} // namespace vellumo

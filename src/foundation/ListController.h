#pragma once

#include "IndexSet.h"
#include "Value.h"

#include <QList>
#include <QObject>
#include <QString>

#include <functional>

namespace vellumo {

struct SortDescriptor {
    QString keyPath;   // "properties.date"
    bool ascending = true;
};

// The program's array controller. It edits a content array in place (the
// delegate's collections, a group's snippets), arranges it by a filter and sort
// descriptors, and keeps a selection that is never empty while it shows objects
// and follows the same objects across a rearrangement.
class ListController : public QObject {
    Q_OBJECT
public:
    using Factory = std::function<Value()>;
    using Predicate = std::function<bool(const Value &)>;

    explicit ListController(QObject *parent = nullptr);

    // What newObject() makes: a record of this list's class.
    void setObjectFactory(Factory factory) { m_factory = std::move(factory); }
    Value newObject() const { return m_factory ? m_factory() : Value(); }

    // The array is shared, not copied: edits here are edits of the collection.
    void setContent(const ArrayRef &content);
    ArrayRef content() const { return m_content; }

    void setSortDescriptors(const QList<SortDescriptor> &descriptors);
    const QList<SortDescriptor> &sortDescriptors() const { return m_sort; }
    // An empty predicate shows everything.
    void setFilterPredicate(Predicate predicate);
    bool hasFilter() const { return bool(m_filter); }

    // Filters and sorts the content again, keeping the selected objects selected.
    void rearrangeObjects();

    const QList<Value> &arrangedObjects() const { return m_arranged; }
    qsizetype count() const { return m_arranged.size(); }
    Value objectAt(qsizetype arrangedIndex) const;
    qsizetype arrangedIndexOf(const Value &object) const;

    // Appends to the content and to the end of the arranged objects (no re-sort
    // until rearrangeObjects) and selects it.
    void addObject(const Value &object);
    // Inserts at an arranged position (and at the matching place in the content), selects it.
    void insertObject(const Value &object, qsizetype arrangedIndex);
    void removeObjectAtArrangedIndex(qsizetype arrangedIndex);
    void removeObjectsAtArrangedIndexes(const IndexSet &indexes);
    void removeObjects(const QList<Value> &objects);
    // Content changed behind the controller's back: arrange again.
    void contentChanged() { rearrangeObjects(); }

    const IndexSet &selectionIndexes() const { return m_selection; }
    QList<Value> selectedObjects() const;
    Value selectedObject() const; // the first selected, or none
    bool setSelectionIndexes(const IndexSet &indexes);
    bool setSelectionIndex(qsizetype arrangedIndex);
    bool setSelectedObjects(const QList<Value> &objects);
    void selectNext();
    void selectPrevious();

signals:
    // Before and after any change of the arranged objects (models reset or
    // insert rows on these).
    void arrangementAboutToChange();
    void arrangementChanged();
    void selectionChanged();

private:
    void arrange();
    void keepSelectionNonEmpty();

    Factory m_factory;
    ArrayRef m_content;
    QList<SortDescriptor> m_sort;
    Predicate m_filter;
    QList<Value> m_arranged;
    IndexSet m_selection;
};

} // namespace vellumo

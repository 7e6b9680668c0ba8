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
    // Inserts at an arranged position (clamped) and, in the content, before the
    // object that was shown there (or at the end); selects it.
    void insertObject(const Value &object, qsizetype arrangedIndex);
    // Removals take the objects out of the content too. Selected objects that
    // stay remain selected; when none stays, the object that followed the
    // selection is selected (the last one at the end).
    void removeObjectAtArrangedIndex(qsizetype arrangedIndex);
    void removeObjectsAtArrangedIndexes(const IndexSet &indexes);
    // The row-moving rule every list shares: the arranged entries at `indexes`
    // move, in their order, to stand before `insertionIndex` (counted before the
    // move) and become the selection; their new indexes come back. Entries
    // dropped back where they were only get selected.
    IndexSet moveArrangedObjects(const IndexSet &indexes, qsizetype insertionIndex);
    // Every occurrence, shown or filtered out.
    void removeObjects(const QList<Value> &objects);
    // Content changed behind the controller's back: arrange again.
    void contentChanged() { rearrangeObjects(); }

    const IndexSet &selectionIndexes() const { return m_selection; }
    QList<Value> selectedObjects() const;
    Value selectedObject() const; // the first selected, or none
    // Indexes outside the arranged objects are dropped. An empty selection is
    // refused while there are objects (the current one stays, or the first is
    // taken). True when the selection changed.
    bool setSelectionIndexes(const IndexSet &indexes);
    bool setSelectionIndex(qsizetype arrangedIndex);
    bool setSelectedObjects(const QList<Value> &objects);
    // One step from the first selected object; nothing at the ends.
    void selectNext();
    void selectPrevious();

    // An object's properties were changed by someone other than the table that
    // shows it: its rows are announced with objectChanged.
    void noteObjectChanged(const Value &object);
    // Between arrangementAboutToChange and arrangementChanged.
    bool isChangingArrangement() const { return m_changing > 0; }

signals:
    // Before and after any change of the arranged objects. By the time
    // arrangementChanged comes, the selection is already the new one;
    // selectionChanged follows it when the selection changed.
    void arrangementAboutToChange();
    void arrangementChanged();
    void selectionChanged();

    // The finer steps inside that pair, for models: either a whole new
    // arrangement (reset), or rows inserted or removed at arranged indexes
    // (first and last inclusive).
    void arrangementAboutToBeReset();
    void arrangementReset();
    void objectsAboutToBeInserted(qsizetype first, qsizetype last);
    void objectsInserted(qsizetype first, qsizetype last);
    void objectsAboutToBeRemoved(qsizetype first, qsizetype last);
    void objectsRemoved(qsizetype first, qsizetype last);
    void objectChanged(qsizetype arrangedIndex);

private:
    QList<Value> computeArrangement() const;
    void insertArranged(const Value &object, qsizetype arrangedIndex, qsizetype contentIndex);
    void removeArranged(const IndexSet &indexes, const std::function<void()> &removeFromContent);
    void beginChange();
    void endChange(IndexSet selection, const IndexSet &oldSelection, const QList<Value> &oldObjects);

    Factory m_factory;
    ArrayRef m_content;
    QList<SortDescriptor> m_sort;
    Predicate m_filter;
    QList<Value> m_arranged;
    IndexSet m_selection;
    int m_changing = 0;
};

} // namespace vellumo

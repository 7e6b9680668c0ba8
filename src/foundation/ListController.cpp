/*
 * Turns a shared content array into the filtered and sorted list that tables show, and edits the
 * two together while it keeps a selection. A new content, filter or sort leads to a full
 * rearrangement; adding and removing touch just the rows concerned. Either way the work runs
 * between beginChange and endChange, and the old selection and its objects are copied first, so
 * that endChange can tell whether the selection really changed. The selection and the row signals
 * speak of arranged indexes, which can differ from positions in the content once a filter or sort
 * is set.
 */
#include "ListController.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <vector>

namespace vellumo {

namespace {

// What makes an element the same element: the shared array, dictionary, picture
// or record. Plain values (texts, numbers) have no identity and go by equality.
const void *identityOf(const Value &v)
{
    // A null result makes the callers treat the value as plain. A new Value type with shared data
    // needs its own case here, or it falls to the default and is no longer matched by identity.
    switch (v.type()) {
    case Value::Type::Array:
        return v.array().get();
    case Value::Type::Dictionary:
        return v.dictionary().get();
    case Value::Type::Picture:
        return v.picture().get();
    case Value::Type::Object:
        return v.object().get();
    default:
        return nullptr;
    }
}

// Looks elements of a list up by identity in constant time, so that keeping a
// selection across the rearrangement of a long list stays linear.
class IdentityIndex {
public:
    explicit IdentityIndex(const QList<Value> &list)
        : m_list(list)
    {
        m_index.reserve(list.size());
        // From the back, so the first occurrence wins.
        for (qsizetype i = list.size() - 1; i >= 0; --i) {
            // insert replaces what is stored under a key: with the same record at 2 and 7, the 7
            // goes in first and the 2 then overwrites it.
            if (const void *id = identityOf(list.at(i)))
                m_index.insert(id, i);
            else
                m_hasPlain = true;
        }
    }

    // Constant time holds for values with an identity. Plain ones are searched from the front, and
    // only when the list has some; -1 means not found.
    qsizetype indexOf(const Value &v) const
    {
        if (const void *id = identityOf(v))
            return m_index.value(id, -1);
        if (m_hasPlain)
            for (qsizetype i = 0; i < m_list.size(); ++i)
                if (m_list.at(i).isSameAs(v))
                    return i;
        return -1;
    }

private:
    // Only a reference: the list must outlive the index and stay unchanged while it is used, or
    // the stored positions go stale.
    const QList<Value> &m_list;
    QHash<const void *, qsizetype> m_index;
    bool m_hasPlain = false;
};

// Objects that are not in the list are skipped. The result is a set, so an object given twice
// yields the position of its first occurrence once.
IndexSet indexesOf(const QList<Value> &objects, const QList<Value> &in)
{
    IndexSet result;
    if (objects.isEmpty())
        return result;
    const IdentityIndex index(in);
    for (const Value &object : objects) {
        const qsizetype i = index.indexOf(object);
        if (i >= 0)
            result.add(i);
    }
    return result;
}

// A sort key that orders exactly as Value::compare does, with the costly parts
// done once: texts folded to one case, dates taken as instants. Other kinds
// (numbers, mixed kinds, none) go to Value::compare itself.
struct SortKey {
    enum class Kind { Text, Date, Other };
    Kind kind = Kind::Other;
    QString folded;
    qint64 instant = 0;
    Value value;

    // An invalid date stays Other. The value itself is kept for each kind, because a text that
    // meets a date or a number still has to go through Value::compare.
    static SortKey of(const Value &v)
    {
        SortKey key;
        if (v.isText()) {
            key.kind = Kind::Text;
            key.folded = v.text().toCaseFolded();
        } else if (v.isDate() && v.date().isValid()) {
            key.kind = Kind::Date;
            key.instant = v.date().toMSecsSinceEpoch();
        }
        key.value = v;
        return key;
    }

    static int compare(const SortKey &a, const SortKey &b)
    {
        if (a.kind == Kind::Text && b.kind == Kind::Text)
            return QString::localeAwareCompare(a.folded, b.folded);
        if (a.kind == Kind::Date && b.kind == Kind::Date)
            return a.instant < b.instant ? -1 : (b.instant < a.instant ? 1 : 0);
        return Value::compare(a.value, b.value);
    }
};

bool sameObjects(const QList<Value> &a, const QList<Value> &b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i)
        if (!a.at(i).isSameAs(b.at(i)))
            return false;
    return true;
}

} // namespace

ListController::ListController(QObject *parent)
    : QObject(parent)
{
}

void ListController::setContent(const ArrayRef &content)
{
    // The old arranged objects are still in place here, so rearrangeObjects can read the selected
    // ones from them before it computes the new list.
    m_content = content;
    rearrangeObjects();
}

void ListController::setSortDescriptors(const QList<SortDescriptor> &descriptors)
{
    m_sort = descriptors;
    rearrangeObjects();
}

void ListController::setFilterPredicate(Predicate predicate)
{
    m_filter = std::move(predicate);
    rearrangeObjects();
}

// Leaves m_arranged alone, so the caller decides when the result takes effect between its signals.
// Without a content the list is empty.
QList<Value> ListController::computeArrangement() const
{
    QList<Value> shown;
    if (!m_content)
        return shown;
    shown.reserve(m_content->size());
    for (const Value &v : *m_content)
        if (!m_filter || m_filter(v))
            shown.append(v);
    if (m_sort.isEmpty() || shown.size() < 2)
        return shown;

    // Each sort key is looked up, and brought into a form that compares
    // quickly, once per object rather than once per comparison.
    const qsizetype keyCount = m_sort.size();
    // One flat table, row after row: with 2 descriptors, the second key of row 3 is at 3 * 2 + 1 =
    // 7.
    std::vector<SortKey> keys;
    keys.reserve(size_t(shown.size() * keyCount));
    for (const Value &v : std::as_const(shown))
        for (const SortDescriptor &d : m_sort)
            keys.push_back(SortKey::of(v.valueForKeyPath(d.keyPath)));
    // Row numbers are sorted instead of the values, since the keys stay laid out by the unsorted
    // row and are found through it.
    std::vector<qsizetype> order(size_t(shown.size()));
    for (qsizetype i = 0; i < shown.size(); ++i)
        order[size_t(i)] = i;
    // Stable, so equal keys keep the content's order.
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        // The first descriptor that tells two rows apart decides, the later ones break ties. Rows
        // equal in all keys must give false, as std::stable_sort needs a strict ordering.
        for (qsizetype k = 0; k < keyCount; ++k) {
            int c = SortKey::compare(keys[size_t(a * keyCount + k)], keys[size_t(b * keyCount + k)]);
            if (!m_sort.at(k).ascending)
                c = -c;
            if (c != 0)
                return c < 0;
        }
        return false;
    });
    QList<Value> sorted;
    sorted.reserve(shown.size());
    for (const qsizetype i : order)
        sorted.append(shown.at(i));
    return sorted;
}

void ListController::beginChange()
{
    // Raised before the signal, so listeners already see isChangingArrangement. Being a counter,
    // it stays above zero until the outermost change ends, even if a listener starts another
    // inside.
    ++m_changing;
    emit arrangementAboutToChange();
}

void ListController::endChange(IndexSet selection, const IndexSet &oldSelection, const QList<Value> &oldObjects)
{
    // Reached, for example, when a new filter hides all selected objects: row 0 is taken. An empty
    // list keeps its empty selection.
    if (selection.isEmpty() && !m_arranged.isEmpty())
        selection.add(0);
    m_selection = std::move(selection);
    // The count has to drop before the signal: ListSelectionSync ignores arrangementChanged while
    // a change is running, and the view would miss the new selection.
    --m_changing;
    emit arrangementChanged();
    // Both tests are needed. A sort can move the selected object from row 1 to row 4, and removing
    // selected row 1 can leave index 1 selected with another object in it.
    if (!(m_selection == oldSelection) || !sameObjects(selectedObjects(), oldObjects))
        emit selectionChanged();
}

void ListController::rearrangeObjects()
{
    // Taken before m_arranged is replaced, since the old indexes lead to the old objects only
    // through the old list.
    const IndexSet oldSelection = m_selection;
    const QList<Value> oldObjects = selectedObjects();
    beginChange();
    emit arrangementAboutToBeReset();
    m_arranged = computeArrangement();
    // The old indexes do not fit the new rows, so listeners to arrangementReset find an empty
    // selection until endChange sets the real one.
    m_selection = IndexSet();
    emit arrangementReset();
    endChange(indexesOf(oldObjects, m_arranged), oldSelection, oldObjects);
}

Value ListController::objectAt(qsizetype arrangedIndex) const
{
    if (arrangedIndex < 0 || arrangedIndex >= m_arranged.size())
        return {};
    return m_arranged.at(arrangedIndex);
}

// Stops at the first match, so an object shown twice reports its upper row.
qsizetype ListController::arrangedIndexOf(const Value &object) const
{
    for (qsizetype i = 0; i < m_arranged.size(); ++i)
        if (m_arranged.at(i).isSameAs(object))
            return i;
    return -1;
}

// Expects arrangedIndex from 0 to count(), which addObject and insertObject ensure. A contentIndex
// outside the array, such as -1, appends. The filter is not asked, so the new object is shown even
// if it does not match.
void ListController::insertArranged(const Value &object, qsizetype arrangedIndex, qsizetype contentIndex)
{
    if (!m_content)
        m_content = ArrayObject::make();
    const IndexSet oldSelection = m_selection;
    const QList<Value> oldObjects = selectedObjects();
    beginChange();
    emit objectsAboutToBeInserted(arrangedIndex, arrangedIndex);
    if (contentIndex < 0 || contentIndex >= m_content->size())
        m_content->append(object);
    else
        m_content->insert(contentIndex, object);
    m_arranged.insert(arrangedIndex, object);
    emit objectsInserted(arrangedIndex, arrangedIndex);
    endChange(IndexSet({arrangedIndex}), oldSelection, oldObjects);
}

void ListController::addObject(const Value &object) { insertArranged(object, m_arranged.size(), -1); }

void ListController::insertObject(const Value &object, qsizetype arrangedIndex)
{
    arrangedIndex = std::clamp<qsizetype>(arrangedIndex, 0, m_arranged.size());
    // With A, B, C, D in the content and a filter showing B and D, an insertion at arranged index
    // 1 looks up D, finds 3 and puts the object between C and D. Below the last row it stays -1,
    // which appends.
    qsizetype contentIndex = -1;
    if (arrangedIndex < m_arranged.size() && m_content)
        contentIndex = m_content->indexOfIdentical(m_arranged.at(arrangedIndex));
    insertArranged(object, arrangedIndex, contentIndex);
}

// Announces and removes the rows, then lets the callback edit the content, all within one change.
// The callback runs even when no valid row is left, which is how removeObjects takes out objects
// that the filter hides.
void ListController::removeArranged(const IndexSet &requested, const std::function<void()> &removeFromContent)
{
    IndexSet indexes;
    for (const qint64 i : requested.indexes())
        if (i >= 0 && i < m_arranged.size())
            indexes.add(i);
    if (indexes.isEmpty() && !removeFromContent)
        return;

    const IndexSet oldSelection = m_selection;
    const QList<Value> oldObjects = selectedObjects();
    const qsizetype oldCount = m_arranged.size();

    // Where the selection goes: the selected objects that stay (shifted up by
    // the rows removed above them), else the first object after the old
    // selection that stays, else the last one.
    const auto newIndex = [&](qint64 old) { return old - indexes.countOfIndexesInRange(0, old); };
    // With rows 1 and 4 selected and rows 1 and 2 removed, 1 drops out and 4 becomes 4 - 2 = 2.
    IndexSet selection;
    for (const qint64 i : oldSelection.indexes())
        if (i < oldCount && !indexes.contains(i))
            selection.add(newIndex(i));
    if (selection.isEmpty() && oldCount > indexes.count()) {
        // With 5 rows, removing selected row 1 moves on to row 2, which becomes index 1. Removing
        // selected rows 3 and 4 runs off the end, and 5 - 2 - 1 = 2 selects the last row left.
        qint64 from = oldSelection.isEmpty() ? 0 : oldSelection.indexes().first();
        while (from < oldCount && indexes.contains(from))
            ++from;
        selection.add(from < oldCount ? newIndex(from) : oldCount - indexes.count() - 1);
    }

    beginChange();
    // Taken from the back, so that the locations still to come stay valid: for rows 1, 2 and 5,
    // row 5 goes first and then 1 to 2 in one step.
    const auto ranges = indexes.ranges();
    for (auto it = ranges.crbegin(); it != ranges.crend(); ++it) {
        const auto [location, length] = *it;
        emit objectsAboutToBeRemoved(location, location + length - 1);
        m_arranged.remove(location, length);
        emit objectsRemoved(location, location + length - 1);
    }
    if (removeFromContent)
        removeFromContent();
    endChange(selection, oldSelection, oldObjects);
}

void ListController::removeObjectAtArrangedIndex(qsizetype arrangedIndex)
{
    removeObjectsAtArrangedIndexes(IndexSet({arrangedIndex}));
}

void ListController::removeObjectsAtArrangedIndexes(const IndexSet &indexes)
{
    // One occurrence in the content for each row removed (a record can be on a
    // list twice, and then only one of them goes).
    QHash<const void *, int> pending;
    QList<Value> plain;
    for (const qint64 i : indexes.indexes()) {
        if (i < 0 || i >= m_arranged.size())
            continue;
        const Value &v = m_arranged.at(i);
        if (const void *id = identityOf(v))
            ++pending[id];
        else
            plain.append(v);
    }
    // Needed here because removeArranged, being given a callback, would go on and announce a
    // change without any row.
    if (pending.isEmpty() && plain.isEmpty())
        return;
    removeArranged(indexes, [&] {
        if (!m_content)
            return;
        // The counts run down as matches are found: a record that is in the content three times
        // and loses one row has a count of 1, so one occurrence goes and the other two stay.
        m_content->items().removeIf([&](const Value &v) {
            const void *id = identityOf(v);
            if (!id)
                return false;
            auto it = pending.find(id);
            if (it == pending.end() || it.value() == 0)
                return false;
            --it.value();
            return true;
        });
        for (const Value &v : std::as_const(plain))
            m_content->removeIdentical(v);
    });
}

void ListController::removeObjects(const QList<Value> &objects)
{
    QSet<const void *> ids;
    QList<Value> plain;
    for (const Value &v : objects) {
        if (const void *id = identityOf(v))
            ids.insert(id);
        else
            plain.append(v);
    }
    // Serves for the rows and the content alike, so both lose the same objects: by identity
    // through the set, plain values by comparing with each one given.
    const auto matches = [&](const Value &v) {
        if (const void *id = identityOf(v))
            return ids.contains(id);
        return std::any_of(plain.cbegin(), plain.cend(), [&](const Value &p) { return p.isSameAs(v); });
    };
    IndexSet indexes;
    for (qsizetype i = 0; i < m_arranged.size(); ++i)
        if (matches(m_arranged.at(i)))
            indexes.add(i);
    // Objects hidden by the filter have no row, so the content is asked too before giving up.
    const bool inContent = m_content && std::any_of(m_content->begin(), m_content->end(), matches);
    if (indexes.isEmpty() && !inContent)
        return;
    removeArranged(indexes, [&] {
        if (m_content)
            m_content->items().removeIf(matches);
    });
}

QList<Value> ListController::selectedObjects() const
{
    QList<Value> objects;
    // The range check matters while rows are being removed, when m_selection still holds the old
    // indexes over a shorter list.
    for (const qint64 i : m_selection.indexes())
        if (i >= 0 && i < m_arranged.size())
            objects.append(m_arranged.at(i));
    return objects;
}

Value ListController::selectedObject() const
{
    for (const qint64 i : m_selection.indexes())
        if (i >= 0 && i < m_arranged.size())
            return m_arranged.at(i);
    return {};
}

bool ListController::setSelectionIndexes(const IndexSet &requested)
{
    IndexSet indexes;
    for (const qint64 i : requested.indexes())
        if (i >= 0 && i < m_arranged.size())
            indexes.add(i);
    // An empty request, or one with no valid index, ends here while there are rows. With no rows
    // it passes on and may clear the selection.
    if (indexes.isEmpty() && !m_arranged.isEmpty()) {
        if (!m_selection.isEmpty())
            return false;
        indexes.add(0);
    }
    if (indexes == m_selection)
        return false;
    m_selection = indexes;
    emit selectionChanged();
    return true;
}

bool ListController::setSelectionIndex(qsizetype arrangedIndex)
{
    // A negative index becomes an empty request, which setSelectionIndexes then treats by its own
    // rule.
    IndexSet indexes;
    if (arrangedIndex >= 0)
        indexes.add(arrangedIndex);
    return setSelectionIndexes(indexes);
}

bool ListController::setSelectedObjects(const QList<Value> &objects)
{
    return setSelectionIndexes(indexesOf(objects, m_arranged));
}

void ListController::selectNext()
{
    if (m_selection.isEmpty()) {
        setSelectionIndex(0);
        return;
    }
    // Several selected rows shrink to one: from 2 and 5 it goes to 3 alone, and selectPrevious
    // goes to 1.
    const qint64 next = m_selection.indexes().first() + 1;
    if (next < m_arranged.size())
        setSelectionIndex(next);
}

void ListController::selectPrevious()
{
    if (m_selection.isEmpty()) {
        setSelectionIndex(0);
        return;
    }
    const qint64 previous = m_selection.indexes().first() - 1;
    if (previous >= 0)
        setSelectionIndex(previous);
}

void ListController::noteObjectChanged(const Value &object)
{
    // Goes through all rows, as an object can be shown more than once. Nothing is sorted or
    // filtered again here.
    for (qsizetype i = 0; i < m_arranged.size(); ++i)
        if (m_arranged.at(i).isSameAs(object))
            emit objectChanged(i);
}

IndexSet ListController::moveArrangedObjects(const IndexSet &indexes, qsizetype insertionIndex)
{
    const qsizetype total = count();
    IndexSet moved;
    for (const qint64 i : indexes.indexes())
        if (i >= 0 && i < total)
            moved.add(i);
    if (moved.isEmpty())
        return {};
    insertionIndex = std::clamp<qsizetype>(insertionIndex, 0, total);

    // The moved rows above the insertion point leave gaps that close up. In A B C D E, moving rows
    // 1 and 3 before index 4 gives 4 - 2 = 2, so B and D land at 2 and 3: A C B D E.
    const qsizetype first = insertionIndex - moved.countOfIndexesInRange(0, insertionIndex);
    IndexSet destination;
    for (qsizetype k = 0; k < moved.count(); ++k)
        destination.add(first + k);

    if (!(destination == moved)) {
        // The objects are collected first because their indexes are void after the removal.
        // Inserting them one by one at rising positions keeps their order, in the content as well.
        QList<Value> objects;
        for (const qint64 i : moved.indexes())
            objects.append(objectAt(i));
        removeObjectsAtArrangedIndexes(moved);
        for (qsizetype k = 0; k < objects.size(); ++k)
            insertObject(objects.at(k), first + k);
    }
    // Each insertion selected just its own object, so the whole group is selected at the end.
    setSelectionIndexes(destination);
    return destination;
}

} // namespace vellumo

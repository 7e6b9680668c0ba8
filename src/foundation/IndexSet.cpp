/*
 * Keeps row indexes in one ascending list without repeats: the constructor sets up that order,
 * add() preserves it, and the searches and run building rely on it.
 */
#include "IndexSet.h"

#include <algorithm>

namespace vellumo {

IndexSet::IndexSet(QList<qint64> indexes) : m_indexes(std::move(indexes))
{
    std::sort(m_indexes.begin(), m_indexes.end());
    m_indexes.erase(std::unique(m_indexes.begin(), m_indexes.end()), m_indexes.end());
}

void IndexSet::add(qint64 index)
{
    const auto it = std::lower_bound(m_indexes.begin(), m_indexes.end(), index);
    if (it == m_indexes.end() || *it != index)
        m_indexes.insert(it, index);
}

bool IndexSet::contains(qint64 index) const
{
    return std::binary_search(m_indexes.begin(), m_indexes.end(), index);
}

qsizetype IndexSet::countOfIndexesInRange(qint64 location, qint64 length) const
{
    if (length <= 0)
        return 0;
    // Starting at the first index not below location keeps the unsigned differences from wrapping,
    // so they ascend as partition_point needs.
    const auto first = std::lower_bound(m_indexes.begin(), m_indexes.end(), location);
    // location + length may pass the largest index; compare by difference instead.
    const auto last = std::partition_point(first, m_indexes.end(),
                                           [&](qint64 i) { return quint64(i) - quint64(location) < quint64(length); });
    return last - first;
}

QList<std::pair<qint64, qint64>> IndexSet::ranges() const
{
    QList<std::pair<qint64, qint64>> out;
    for (qint64 i : m_indexes) {
        // For 2, 3, 7: 3 equals 2 + 1, so the run grows to (2, 2); 7 is not 4 and opens (7, 1).
        if (!out.isEmpty() && out.last().first + out.last().second == i)
            ++out.last().second;
        else
            out.append({i, 1});
    }
    return out;
}

} // namespace vellumo

#pragma once

#include "Value.h"

#include <QList>

namespace vellumo {

// A sorted set of row indexes, as drags of list rows carry them.
class IndexSet final : public Object {
public:
    IndexSet() = default;
    explicit IndexSet(QList<qint64> indexes);
    static std::shared_ptr<IndexSet> make(QList<qint64> indexes = {}) { return std::make_shared<IndexSet>(std::move(indexes)); }

    QString className() const override { return QStringLiteral("NSIndexSet"); }

    void add(qint64 index);
    bool contains(qint64 index) const;
    qsizetype count() const { return m_indexes.size(); }
    bool isEmpty() const { return m_indexes.isEmpty(); }
    // Ascending, without repeats.
    const QList<qint64> &indexes() const { return m_indexes; }
    // How many members lie in [location, location + length).
    qsizetype countOfIndexesInRange(qint64 location, qint64 length) const;
    // Runs of consecutive indexes as (location, length) pairs.
    QList<std::pair<qint64, qint64>> ranges() const;

    bool operator==(const IndexSet &other) const { return m_indexes == other.m_indexes; }

private:
    QList<qint64> m_indexes;
};

} // namespace vellumo

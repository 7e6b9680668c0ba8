/*
 * Supplies small records with a title and a date for the list tests, along with helpers that read
 * the titles back so that an order can be compared as a list of strings.
 */
#pragma once

#include "Value.h"

#include <QDateTime>

namespace vellumo::test {

// A record as the list controllers meet them: an object whose fields sit in a
// "properties" dictionary.
class TestRecord final : public Object {
public:
    explicit TestRecord(DictionaryRef properties) : properties(std::move(properties)) {}
    QString className() const override { return QStringLiteral("TestRecord"); }
    // Answers just the one key; any other gives an empty Value.
    Value valueForKey(const QString &key) const override
    {
        return key == QLatin1String("properties") ? Value(properties) : Value();
    }

    DictionaryRef properties;
};

// Noon in UTC keeps the dates the same in every time zone: day(0) is 1 January 2024 and day(31) is
// 1 February.
inline QDateTime day(int n) { return QDateTime(QDate(2024, 1, 1).addDays(n), QTime(12, 0), Qt::UTC); }

inline Value record(const QString &title, int dayNumber = 0)
{
    return Value(std::make_shared<TestRecord>(
        DictionaryObject::make({{QStringLiteral("title"), title}, {QStringLiteral("date"), day(dayNumber)}})));
}

inline QString titleOf(const Value &v) { return v.valueForKeyPath(QStringLiteral("properties.title")).toText(); }

inline QStringList titles(const QList<Value> &values)
{
    QStringList out;
    for (const Value &v : values)
        out << titleOf(v);
    return out;
}

} // namespace vellumo::test

#pragma once

#include "Record.h"

namespace vellumo {

// A record that carries a tag list beside its dictionary: snippets, shelf
// entries and recent entries. The list is absent until something sets it.
class TaggedRecord : public Record {
public:
    const ArrayRef &tags() const { return m_tags; }
    // Stores a copy of the list.
    void setTags(const ArrayRef &tags) { m_tags = copyOf(tags); }

    Value valueForKey(const QString &key) const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;

protected:
    TaggedRecord() = default;

private:
    ArrayRef m_tags;
};

} // namespace vellumo

#pragma once

#include "TaggedRecord.h"

namespace vellumo {

// A recent document entry; like a shelf entry, plus a tempArray kept as found.
class Recent final : public TaggedRecord {
public:
    // A new entry with its creation fields.
    Recent();
    // An entry read from an archive: only what the archive holds, no creation fields.
    explicit Recent(const KeyedUnarchiver &coder);
    static std::shared_ptr<Recent> make() { return std::make_shared<Recent>(); }

    QString className() const override { return QStringLiteral("Recent"); }
    void setProperties(const DictionaryRef &properties) override;

    // Never set by the program itself; kept through every save and load.
    const ArrayRef &tempArray() const { return m_tempArray; }
    void setTempArray(const ArrayRef &tempArray);

    Value valueForKey(const QString &key) const override;
    void encodeWithCoder(KeyedArchiver &coder) const override;

private:
    ArrayRef m_tempArray;
};

} // namespace vellumo

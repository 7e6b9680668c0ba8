#pragma once

#include "TaggedRecord.h"

namespace vellumo {

// An entry of the file shelf. It shares the dictionary it is given.
class File final : public TaggedRecord {
public:
    // A new entry with its creation fields.
    File();
    // An entry read from an archive: only what the archive holds, no creation fields.
    explicit File(const KeyedUnarchiver &coder);
    static std::shared_ptr<File> make() { return std::make_shared<File>(); }

    QString className() const override { return QStringLiteral("File"); }
    void setProperties(const DictionaryRef &properties) override;

};

} // namespace vellumo

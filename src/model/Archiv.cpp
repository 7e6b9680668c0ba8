/*
 * Gives a new group its starting fields, while the base constructor adds an empty emails list.
 */
#include "Archiv.h"

namespace vellumo {

Archiv::Archiv()
    : EmailListRecord(DictionaryObject::make({
          {QStringLiteral("title"), Value("New Group")},
          {QStringLiteral("comment"), Value("")},
          {QStringLiteral("date"), creationDate()},
          {QStringLiteral("body"), Value("")},
      }))
{
}

} // namespace vellumo

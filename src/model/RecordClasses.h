#pragma once

namespace vellumo {

// Lets the keyed unarchiver make the five record kinds (Mailbox, Archiv, Email,
// File, Recent) and makes the list icons available to Picture::named. Call once
// at start-up, before the first archive is read; calling again does no harm.
void registerRecordClasses();

} // namespace vellumo

#pragma once

#include "ClipboardWatcher.h"
#include "Clock.h"
#include "Defaults.h"
#include "ListController.h"
#include "Mailbox.h"
#include "ScriptedClipboardPort.h"

#include <QStringList>
#include <QTemporaryDir>

namespace vellumo::test {

// The clippings list as the window has it (Mailbox records, newest first) over
// a mailboxes collection, a watcher on the scripted clipboard, and a clock that
// moves one second per record so that every capture is newer than the last.
struct ClipboardFixture {
    QTemporaryDir home;
    Defaults defaults{home.filePath(QStringLiteral("Vellumo.plist"))};
    ScriptedClipboardPort clipboard;
    ArrayRef mailboxes = ArrayObject::make();
    ListController clippings;
    qint64 pbCount = 0;
    ClipboardWatcher watcher{defaults, clipboard, clippings, pbCount};
    int ticks = 0;

    ClipboardFixture()
    {
        setNowForTesting([this] { return QDateTime(QDate(2024, 3, 1), QTime(9, 0), Qt::UTC).addSecs(++ticks); });
        clippings.setObjectFactory([] { return Value(Mailbox::make()); });
        clippings.setContent(mailboxes);
        clippings.setSortDescriptors({{QStringLiteral("properties.date"), false}});
        watcher.connectClipboard();
    }
    ~ClipboardFixture() { setNowForTesting({}); }

    // Another program copies text, and the next tick comes.
    void copy(const QString &text)
    {
        clipboard.offerText(text);
        watcher.pollPB();
    }

    // Older clippings already in the history, the first one the newest.
    void preload(int count)
    {
        QList<Value> older;
        for (int i = 0; i < count; ++i) {
            const Value clipping = clippings.newObject();
            const QString text = QStringLiteral("old %1").arg(i);
            const DictionaryRef p = clipping.valueForKeyPath(QStringLiteral("properties")).dictionary();
            p->set(QStringLiteral("bodystring"), text);
            p->set(QStringLiteral("body"), text);
            p->set(QStringLiteral("date"), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC).addSecs(-i));
            mailboxes->append(clipping);
        }
        clippings.rearrangeObjects();
    }

    // The bodystrings of the list as shown, newest first.
    QStringList shown() const
    {
        QStringList texts;
        for (const Value &clipping : clippings.arrangedObjects())
            texts << clipping.valueForKeyPath(QStringLiteral("properties.bodystring")).toText();
        return texts;
    }
};

} // namespace vellumo::test

/*
 * Checks the reader of the desktop's XBEL list and the port that watches the file, using files
 * written to a temporary folder. The helpers build the XML and put it on disk in the two ways
 * writers do, in place or by renaming. Reader tests call XbelReader directly; watching tests start
 * a port, change the disk, wait for its changed signal and then take a snapshot. The folder is
 * shared by the whole run and several tests use the same listPath(), so a test that reads that
 * file writes its own content first.
 */
#include "XbelReader.h"
#include "XbelRecentListPort.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

#include <cstdio>

using namespace vellumo;

namespace {

// A list as GTK's recent manager writes it: metadata, applications, groups.
QByteArray bookmark(const char *href, const char *modified, const char *visited = nullptr)
{
    // Without a visited date the modified one is used for both, so such a bookmark sorts by the
    // single date given. The added date is the same for every bookmark. The href goes in as it is
    // and must already be valid inside an XML attribute.
    return QByteArray("  <bookmark href=\"") + href + "\" added=\"2024-01-01T08:00:00.000001Z\" modified=\"" + modified
           + "\" visited=\"" + (visited ? visited : modified)
           + "\">\n"
             "    <info>\n"
             "      <metadata owner=\"http://freedesktop.org\">\n"
             "        <mime:mime-type type=\"text/plain\"/>\n"
             "        <bookmark:groups><bookmark:group>gedit</bookmark:group></bookmark:groups>\n"
             "        <bookmark:applications>\n"
             "          <bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
             "modified=\"2024-01-01T08:00:00.000001Z\" count=\"1\"/>\n"
             "        </bookmark:applications>\n"
             "      </metadata>\n"
             "    </info>\n"
             "  </bookmark>\n";
}

QByteArray xbel(const QByteArray &bookmarks)
{
    // The bookmark and mime prefixes used by bookmark() have to be declared on the root, or a
    // namespace-aware parser rejects the file.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
           "<xbel version=\"1.0\"\n"
           "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
           "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n"
           ">\n"
           + bookmarks + "</xbel>";
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    // Opening this way truncates the existing file and keeps its inode, unlike replaceFile(). The
    // file closes on return, which flushes the bytes for the next reader.
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// The way GLib saves the list: a new file beside it, renamed over the old one.
bool replaceFile(const QString &path, const QByteArray &bytes)
{
    const QString temporary = path + QStringLiteral(".NEW123");
    // std::rename() replaces an existing target in one step, while QFile::rename() refuses when
    // the target exists. The temporary file lies in the same folder, so the rename stays within
    // one file system.
    return writeFile(temporary, bytes)
           && std::rename(QFile::encodeName(temporary).constData(), QFile::encodeName(path).constData()) == 0;
}

QStringList hrefs(const QList<RecentListItem> &items)
{
    QStringList out;
    for (const RecentListItem &item : items)
        out << item.href;
    return out;
}

} // namespace

// The desktop's recent list read from real-looking files, and watched while
// its writers replace it.
class RecentListTest : public QObject {
    Q_OBJECT

    QTemporaryDir dir;
    QString listPath() const { return dir.filePath(QStringLiteral("recently-used.xbel")); }

private slots:
    void newestFirstByTheLaterOfModifiedAndVisited()
    {
        // Sorted by the later of the two dates: visited.txt counts as 5 March although it was
        // modified on 1 February, ahead of new.txt on 3 March and old.txt on 1 March. The two ties
        // come last, in reverse file order.
        const QByteArray file = xbel(bookmark("file:///home/me/old.txt", "2024-03-01T10:00:00.100000Z")
                                     + bookmark("file:///home/me/visited.txt", "2024-02-01T10:00:00Z",
                                                "2024-03-05T10:00:00.250Z")
                                     + bookmark("file:///home/me/new.txt", "2024-03-03T10:00:00.999999Z")
                                     // Of two equally recent, the one written later is the newer.
                                     + bookmark("file:///home/me/tie-first.txt", "2024-01-01T10:00:00Z")
                                     + bookmark("file:///home/me/tie-second.txt", "2024-01-01T10:00:00Z"));
        QVERIFY(writeFile(listPath(), file));
        const QList<RecentListItem> items = XbelReader::readFile(listPath());
        QCOMPARE(hrefs(items), (QStringList{"file:///home/me/visited.txt", "file:///home/me/new.txt",
                                            "file:///home/me/old.txt", "file:///home/me/tie-second.txt",
                                            "file:///home/me/tie-first.txt"}));
        // The fraction .999999 is cut to 999 milliseconds; rounding would move the date to the
        // next second.
        QCOMPARE(items.at(1).modified, QDateTime(QDate(2024, 3, 3), QTime(10, 0, 0, 999), Qt::UTC));
        QCOMPARE(items.at(0).added, QDateTime(QDate(2024, 1, 1), QTime(8, 0), Qt::UTC));
    }

    void datesAsWritersGiveThem_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("date");
        const QDate day(2024, 3, 1);
        QTest::newRow("microseconds") << "2024-03-01T10:00:00.123456Z" << QDateTime(day, QTime(10, 0, 0, 123), Qt::UTC);
        // The digits are a decimal fraction, so .5 means 500 milliseconds and not 5.
        QTest::newRow("one digit") << "2024-03-01T10:00:00.5Z" << QDateTime(day, QTime(10, 0, 0, 500), Qt::UTC);
        QTest::newRow("whole seconds") << "2024-03-01T10:00:00Z" << QDateTime(day, QTime(10, 0), Qt::UTC);
        // 12:00 at two hours ahead of UTC is 10:00 UTC.
        QTest::newRow("offset") << "2024-03-01T12:00:00.250000+02:00" << QDateTime(day, QTime(10, 0, 0, 250), Qt::UTC);
        // 30 February gives an invalid date; it does not roll over into March.
        QTest::newRow("no such day") << "2024-02-30T10:00:00Z" << QDateTime();
        QTest::newRow("not a date") << "yesterday" << QDateTime();
        QTest::newRow("empty fraction") << "2024-03-01T10:00:00.Z" << QDateTime();
    }

    void datesAsWritersGiveThem()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, date);
        // Dates compare as moments in time, and two invalid dates compare equal, which is how the
        // faulty rows match.
        QCOMPARE(XbelReader::parseDate(text), date);
    }

    void faultyFilesGiveNoItems_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        const QByteArray good = xbel(bookmark("file:///a", "2024-01-01T00:00:00Z"));
        // Forty bytes from the end falls inside the closing metadata tag. The bookmark's href has
        // been read by then, so the reader has to give up items it already collected when the XML
        // breaks.
        QTest::newRow("cut off while written") << good.left(good.size() - 40);
        // The length is passed explicitly because the leading NUL would otherwise end the literal
        // at once.
        QTest::newRow("not xml") << QByteArray("\x00\x01garbage", 9);
        // Well-formed and with a bookmark inside, so the name of the root element is what rules it
        // out.
        QTest::newRow("another root") << QByteArray("<plist><bookmark href=\"file:///a\"/></plist>");
        QTest::newRow("empty") << QByteArray();
        // Entity b stands for four times ten characters, and each further level would multiply
        // that again; a file with such declarations must give nothing.
        QTest::newRow("entity declarations")
            << QByteArray("<?xml version=\"1.0\"?><!DOCTYPE xbel [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;\">]>"
                          "<xbel><bookmark href=\"file:///&b;\"/></xbel>");
        QByteArray deep = "<xbel>";
        for (int i = 0; i < 100; ++i)
            deep += "<folder>";
        QTest::newRow("nested too deep") << deep;
    }

    void faultyFilesGiveNoItems()
    {
        QFETCH(QByteArray, bytes);
        QVERIFY(writeFile(listPath(), bytes));
        QCOMPARE(XbelReader::readFile(listPath()).size(), 0);
    }

    void missingAndOversizedFilesGiveNoItems()
    {
        QCOMPARE(XbelReader::readFile(dir.filePath(QStringLiteral("none.xbel"))).size(), 0);
        // Well-formed to the end, but larger than any list the desktop keeps.
        QFile file(listPath());
        QVERIFY(file.open(QIODevice::WriteOnly));
        // The closing tag is taken off so that bookmarks can be appended, and is written back
        // after the loop. The file is then valid XML, which leaves its size as the reason to
        // refuse it.
        file.write(xbel({}).replace("</xbel>", ""));
        const QByteArray one = bookmark("file:///home/me/a.txt", "2024-01-01T00:00:00Z");
        while (file.size() <= XbelReader::maxBytes)
            file.write(one.repeated(1000));
        file.write("</xbel>");
        // Closing flushes what is still buffered, so the reader meets the complete file.
        file.close();
        QCOMPARE(XbelReader::readFile(listPath()).size(), 0);
    }

    // The writers' way of saving ends a watch on the file itself; the list is
    // followed through every replacement, and through a file written in place.
    void followsReplacementsAndWritesInPlace()
    {
        QVERIFY(writeFile(listPath(), xbel(bookmark("file:///one", "2024-01-01T00:00:00Z"))));
        XbelRecentListPort port(listPath());
        QSignalSpy changed(&port, &RecentListPort::changed);
        port.startObserving();

        QVERIFY(replaceFile(listPath(), xbel(bookmark("file:///two", "2024-01-02T00:00:00Z"))));
        // A replacement touches the folder more than once, as the temporary file appears and is
        // then renamed, yet it must count as one change. The wait ends as soon as the count is 1;
        // a surplus signal arriving later would upset the next exact count.
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 1, 5000);
        QCOMPARE(hrefs(port.snapshot()), QStringList{"file:///two"});

        QVERIFY(replaceFile(listPath(), xbel(bookmark("file:///three", "2024-01-03T00:00:00Z"))));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 2, 5000);
        QCOMPARE(hrefs(port.snapshot()), QStringList{"file:///three"});

        // Another program's file in the same folder is no change of the list;
        // were it taken for one, the next real change would count twice.
        QVERIFY(writeFile(dir.filePath(QStringLiteral("other.txt")), "x"));
        // Writing in place empties the file before filling it, and the two steps together still
        // have to count as one change.
        QVERIFY(writeFile(listPath(), xbel(bookmark("file:///four", "2024-01-04T00:00:00Z"))));
        QTRY_COMPARE_WITH_TIMEOUT(changed.size(), 3, 5000);
        QCOMPARE(hrefs(port.snapshot()), QStringList{"file:///four"});
    }

    void aListThatAppearsLaterIsFollowed()
    {
        // Neither later nor share exists yet, so at the start there is no folder of the list to
        // watch.
        const QString folder = dir.filePath(QStringLiteral("later/share"));
        const QString path = folder + QStringLiteral("/recently-used.xbel");
        XbelRecentListPort port(path);
        QSignalSpy changed(&port, &RecentListPort::changed);
        port.startObserving();
        QCOMPARE(port.snapshot().size(), 0);

        QVERIFY(QDir().mkpath(folder));
        QVERIFY(replaceFile(path, xbel(bookmark("file:///first", "2024-01-01T00:00:00Z"))));
        // At least one, because the new folders and the new file may be announced separately. Both
        // are on disk before the event loop runs again, so even the first signal finds the
        // finished list.
        QTRY_VERIFY_WITH_TIMEOUT(changed.size() >= 1, 5000);
        QCOMPARE(hrefs(port.snapshot()), QStringList{"file:///first"});
    }
};

QTEST_GUILESS_MAIN(RecentListTest)
#include "tst_recent_list.moc"

/*
 * Checks how recent items become lists of local paths, sorted into categories that are picked by a
 * number. The URL conversion is tried alone first, then through a parser built over a scripted
 * desktop list, and last through one that is handed nested dictionaries directly. In the last two,
 * an unusable item must drop out without disturbing the order of its neighbours.
 */
#include "JCRecentItemsParser.h"
#include "ScriptedRecentListPort.h"

#include <QtTest>

using namespace vellumo;

// The recent-items list made from the desktop's recent documents.
class RecentItemsParserTest : public QObject {
    Q_OBJECT

private slots:
    void fileUrlsBecomeLocalPaths_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("path"); // empty: the item is skipped

        QTest::newRow("no host") << "file:///home/me/a.txt" << "/home/me/a.txt";
        QTest::newRow("localhost") << "file://localhost/home/me/a.txt" << "/home/me/a.txt";
        QTest::newRow("escaped space") << "file://localhost/home/me/My%20Notes.txt" << "/home/me/My Notes.txt";
        QTest::newRow("utf-8 escapes") << "file:///home/me/caf%C3%A9%20%E2%82%AC.txt" << QString::fromUtf8("/home/me/café €.txt");
        // Escapes are decoded once, %25 to a percent sign and %23 to a hash; a bare hash in a URL
        // would start a fragment instead of belonging to the name.
        QTest::newRow("escaped hash and percent") << "file:///tmp/50%25%23x" << "/tmp/50%#x";
        // The bytes FF and FE do not occur in UTF-8. Putting substitute characters in their place
        // would name a different file, so the item is refused.
        QTest::newRow("not utf-8") << "file:///home/me/%FF%FE.txt" << "";
        // System calls end a path at the first NUL, so this one would reach /home/me/a, which is
        // not what the URL names.
        QTest::newRow("escaped nul") << "file:///home/me/a%00b" << "";
        QTest::newRow("another host") << "file://server/share/a.txt" << "";
        QTest::newRow("web page") << "https://example.org/a.txt" << "";
        QTest::newRow("trash") << "trash:///a.txt" << "";
        QTest::newRow("relative") << "file:a.txt" << "";
        QTest::newRow("empty") << "" << "";
    }

    void fileUrlsBecomeLocalPaths()
    {
        QFETCH(QString, url);
        QFETCH(QString, path);
        // QString treats null and empty as equal, so either result counts as skipped.
        QCOMPARE(JCRecentItemsParser::pathForUrl(url), path);
    }

    // The desktop keeps one list of documents: both document categories hold
    // it, newest first, without the items that name no local file.
    void documentCategoriesHoldTheDesktopsFiles()
    {
        ScriptedRecentListPort desktop;
        const QDateTime now = QDateTime::currentDateTimeUtc();
        desktop.setItems({ScriptedRecentListPort::itemFor(QStringLiteral("/home/me/new.txt"), now),
                          {QStringLiteral("https://example.org/"), now, now, now},
                          {QStringLiteral("file://server/x.txt"), now, now, now},
                          ScriptedRecentListPort::itemFor(QStringLiteral("/home/me/My Notes.txt"), now.addSecs(-5)),
                          ScriptedRecentListPort::itemFor(QStringLiteral("/home/me/old.txt"), now.addSecs(-9))});
        const JCRecentItemsParser parser(desktop);
        const QStringList documents{"/home/me/new.txt", "/home/me/My Notes.txt", "/home/me/old.txt"};
        QCOMPARE(parser.aliasesForType(4), documents);
        QCOMPARE(parser.aliasesForType(1), documents);
        for (const int code : {0, 2, 3, 5, 6, 7, -1})
            QVERIFY2(parser.aliasesForType(code).isEmpty(), qPrintable(QString::number(code)));
        // Both document categories follow one another here, so each of the three paths appears
        // twice, six in total.
        QCOMPARE(parser.aliases(), documents + documents);
        QCOMPARE(parser.recentItemType(4), QStringLiteral("RecentDocuments"));
        QCOMPARE(parser.recentItemType(7), QString());
        QVERIFY(!parser.recentItemsForType(3));

        // A snapshot: later changes of the desktop's list are not seen.
        desktop.setPaths({QStringLiteral("/elsewhere.txt")});
        QCOMPARE(parser.aliasesForType(4), documents);
    }

    void itemsWithoutUsableDataAreSkipped()
    {
        ScriptedRecentListPort desktop;
        JCRecentItemsParser parser(desktop);
        // Two of the four count: a URL stored as text under the bookmark key and one stored as
        // bytes under the alias key. The dictionary with neither key and the plain text are passed
        // over, and the item after them is still read.
        auto items = ArrayObject::make({
            DictionaryObject::make({{JCRecentItemsCustomListItemsBookmark, "file:///one"}}),
            DictionaryObject::make({{QStringLiteral("Name"), "no data"}}),
            Value("not a dictionary"),
            DictionaryObject::make({{JCRecentItemsCustomListItemsAlias, QByteArray("file:///two")}}),
        });
        parser.setRecentItems(DictionaryObject::make(
            {{QStringLiteral("RecentDocuments"), DictionaryObject::make({{JCRecentItemsCustomListItems, items}})},
             {QStringLiteral("Documents"), "not a category"}}));
        QCOMPARE(parser.aliasesForType(4), (QStringList{"/one", "/two"}));
        QCOMPARE(parser.aliasesForType(1), QStringList());
        // An empty value replaces the earlier tree completely, so no paths of the previous call
        // remain.
        parser.setRecentItems({});
        QCOMPARE(parser.aliases(), QStringList());
    }
};

QTEST_GUILESS_MAIN(RecentItemsParserTest)
#include "tst_recent_items_parser.moc"

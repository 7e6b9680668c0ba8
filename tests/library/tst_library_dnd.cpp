/*
 * Exercises drag and drop on list controllers by building a real table over a small list and
 * sending it synthetic drag events. LibraryList wires controller, model, view and drag controller
 * together; dragOf produces the data a drag would carry, dropAt delivers it, and order reads back
 * what the list holds afterwards. Tests with a matching _data function run once per row of that
 * table, and each run builds its own lists, so no reordering leaks into the next. Checks cover the
 * resulting order, the selection and whether the drop was accepted.
 */
#include "DNDArrayController.h"
#include "DNDArrayControllerClippings.h"
#include "DNDArrayControllerItems.h"
#include "KeyedArchiver.h"
#include "ListTableModel.h"
#include "TestRecords.h"

#include <QDropEvent>
#include <QMimeData>
#include <QTableView>
#include <QUrl>
#include <QtTest>

using namespace vellumo;

namespace {

// One list of the library as the window has it: controller, table and model,
// and the list's drag-and-drop controller set up on them.
template <class Drag> struct LibraryList {
    // Declaration order matters: model is built from the addresses of list and table, and drag,
    // declared last, is destroyed first, while the list and table it was given still exist.
    ListController list;
    QTableView table;
    ListTableModel *model;
    std::unique_ptr<Drag> drag;

    explicit LibraryList(const QStringList &names)
        : model(new ListTableModel(&list, {ListColumn{QStringLiteral("Title"), QStringLiteral("properties.title"), {}, false}}, &table))
    {
        QList<Value> records;
        for (const QString &name : names)
            records << makeSnippet(name, QStringLiteral("text of ") + name);
        // The content is in place before the model is attached to the table and before the drag
        // controller wakes up.
        list.setContent(ArrayObject::make(records));
        table.setModel(model);
        drag = std::make_unique<Drag>(&list, &table);
        drag->awakeFromNib();
        // The height leaves empty space under a handful of rows, which dropAt needs for a drop
        // below the last one.
        table.resize(300, 400);
        table.show();
    }

    QStringList order() const
    {
        // Read from the controller's content, not from the table, so a test sees the stored order
        // and not just what is displayed.
        QStringList out;
        for (const Value &record : *list.content())
            out << text(record, "title");
        return out;
    }

    // The data a drag of these rows carries, as the view asks the model for it.
    std::unique_ptr<QMimeData> dragOf(const QList<int> &rows) const
    {
        QModelIndexList indexes;
        for (int row : rows)
            indexes << model->index(row, 0);
        // mimeData hands over a newly allocated object that the caller owns, so it goes straight
        // into a unique_ptr.
        return std::unique_ptr<QMimeData>(model->mimeData(indexes));
    }

    // Drags data over the table and drops it above row (the row count: below the
    // last row), as the window system delivers a drop. True when it was taken.
    bool dropAt(const QMimeData *data, int row, Qt::DropAction action = Qt::MoveAction,
                Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The list must not be empty, because the drop point is worked out from an existing row's
        // rectangle. With four rows, row 3 gives a point one pixel inside the top edge of the last
        // row, which reads as "above it"; row 4 is clamped to row 3 for the rectangle and gives a
        // point 20 pixels below it, on no row at all.
        const int count = model->rowCount();
        const QRect cell = table.visualRect(model->index(qMin(row, count - 1), 0));
        const QPoint at = row < count ? QPoint(cell.center().x(), cell.top() + 1) : QPoint(cell.center().x(), cell.bottom() + 20);
        // All three actions are offered, so the one set on each event below stands; an action
        // outside the offered set would be replaced by the event's default.
        const Qt::DropActions offered = Qt::CopyAction | Qt::MoveAction | Qt::LinkAction;
        QDragEnterEvent enter(at, offered, data, Qt::LeftButton, modifiers);
        enter.setDropAction(action);
        // Item views receive drag events through their viewport, and the enter, move, drop
        // sequence follows what a real drag produces.
        QCoreApplication::sendEvent(table.viewport(), &enter);
        QDragMoveEvent move(at, offered, data, Qt::LeftButton, modifiers);
        move.setDropAction(action);
        QCoreApplication::sendEvent(table.viewport(), &move);
        QDropEvent drop(at, offered, data, Qt::LeftButton, modifiers);
        drop.setDropAction(action);
        QCoreApplication::sendEvent(table.viewport(), &drop);
        // A drop event starts out ignored, so this is true only if a handler accepted it.
        return drop.isAccepted();
    }
};

const QStringList abcd{"A", "B", "C", "D"};

} // namespace

// Reordering the library's lists by dragging, what the lists refuse, and what
// other programs receive.
class LibraryDragTest : public QObject {
    Q_OBJECT

private slots:
    void movingRows_data()
    {
        QTest::addColumn<QList<int>>("dragged");
        QTest::addColumn<int>("above");
        QTest::addColumn<QStringList>("order");
        QTest::addColumn<QList<qint64>>("selected");

        // The target row is counted before the move. B leaves row 1 and goes above row 3, and
        // since its removal shifts the later rows up by one, it ends at row 2, which is also the
        // expected selection.
        QTest::newRow("B above D") << QList<int>{1} << 3 << QStringList{"A", "C", "B", "D"} << QList<qint64>{2};
        QTest::newRow("D above A") << QList<int>{3} << 0 << QStringList{"D", "A", "B", "C"} << QList<qint64>{0};
        // Dropping a row above itself or above its successor leaves the order alone, yet
        // movingRows still expects the drop to be accepted.
        QTest::newRow("B above itself") << QList<int>{1} << 1 << abcd << QList<qint64>{1};
        QTest::newRow("B above the next row") << QList<int>{1} << 2 << abcd << QList<qint64>{1};
        QTest::newRow("A below the last row") << QList<int>{0} << 4 << QStringList{"B", "C", "D", "A"} << QList<qint64>{3};
        QTest::newRow("A and C below the last row")
            << QList<int>{0, 2} << 4 << QStringList{"B", "D", "A", "C"} << QList<qint64>{2, 3};
    }

    void movingRows()
    {
        QFETCH(QList<int>, dragged);
        QFETCH(int, above);
        QFETCH(QStringList, order);
        QFETCH(QList<qint64>, selected);
        LibraryList<DNDArrayController> groups(abcd);
        // Only the first dragged row is selected beforehand. For A and C the expected selection
        // afterwards is rows 2 and 3, so it has to come from the move itself.
        groups.list.setSelectionIndex(dragged.first());
        const auto data = groups.dragOf(dragged);

        QVERIFY(groups.dropAt(data.get(), above));
        QCOMPARE(groups.order(), order);
        QCOMPARE(groups.list.selectionIndexes().indexes(), selected);
    }

    // The snippets list moves its rows the same way, under its own type.
    void snippetsMoveWithinTheirList()
    {
        LibraryList<DNDArrayControllerItems> snippets(abcd);
        snippets.list.setSelectionIndex(1);
        const auto data = snippets.dragOf({1});
        QVERIFY(data->hasFormat(QStringLiteral("application/x-vellumo-MOVED_ROWS_TYPE2")));
        QVERIFY(snippets.dropAt(data.get(), 3));
        QCOMPARE(snippets.order(), (QStringList{"A", "C", "B", "D"}));
    }

    void refusedDropsChangeNothing_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<int>("action");
        QTest::addColumn<int>("modifiers");
        // Plain ints, because the values streamed into a row must match the column types exactly;
        // the test casts them back to Qt's types.
        const int move = Qt::MoveAction, copy = Qt::CopyAction, none = Qt::NoModifier;
        QTest::newRow("the same rows from another program") << "forged" << move << none;
        QTest::newRow("own rows with Alt held") << "own" << move << int(Qt::AltModifier);
        QTest::newRow("own rows as a copy (Ctrl)") << "own" << copy << int(Qt::ControlModifier);
        QTest::newRow("own drag naming a row the list lacks") << "own, bad row" << move << none;
        QTest::newRow("own drag with unreadable rows") << "own, junk" << move << none;
        QTest::newRow("a snippet onto the groups") << "snippet" << move << none;
        QTest::newRow("a link") << "link" << copy << none;
        QTest::newRow("text") << "text" << copy << none;
    }

    void refusedDropsChangeNothing()
    {
        QFETCH(QString, what);
        QFETCH(int, action);
        QFETCH(int, modifiers);
        LibraryList<DNDArrayController> groups(abcd);
        LibraryList<DNDArrayControllerItems> snippets({"s1", "s2"});
        // Row 2 is neither the dragged row 1 nor the drop target 0, so a selection changed by a
        // refused drop would show.
        groups.list.setSelectionIndex(2);
        const QString format = QStringLiteral("application/x-vellumo-MOVED_ROWS_TYPE");

        std::unique_ptr<QMimeData> data;
        if (what.startsWith(QStringLiteral("own"))) {
            data = groups.dragOf({1});
            // The payload is overwritten in the object the model produced, so the drag still comes
            // from this list and only its row data is bad: row 9 of a four-row list, or bytes that
            // are no archive.
            if (what.endsWith(QStringLiteral("bad row")))
                data->setData(format, KeyedArchiver::archivedData(Value(IndexSet::make({9}))));
            else if (what.endsWith(QStringLiteral("junk")))
                data->setData(format, "junk");
        } else if (what == u"snippet") {
            data = snippets.dragOf({0});
        } else {
            data = std::make_unique<QMimeData>();
            // Same format and same row as a genuine drag of B, but in an object the list's model
            // did not create.
            if (what == u"forged")
                data->setData(format, KeyedArchiver::archivedData(Value(IndexSet::make({1}))));
            else if (what == u"link")
                data->setUrls({QUrl(QStringLiteral("https://example.org/"))});
            else
                data->setText(QStringLiteral("dropped text"));
        }

        QVERIFY(!groups.dropAt(data.get(), 0, Qt::DropAction(action), Qt::KeyboardModifiers(modifiers)));
        QCOMPARE(groups.order(), abcd);
        QCOMPARE(groups.list.selectionIndexes().indexes(), QList<qint64>{2});
        QCOMPARE(snippets.order(), (QStringList{"s1", "s2"}));
    }

    void nothingDropsOnTheClippings()
    {
        LibraryList<DNDArrayControllerClippings> clippings(abcd);
        clippings.list.setSelectionIndex(1);
        const auto data = clippings.dragOf({1});
        QVERIFY(data->hasFormat(QStringLiteral("application/x-vellumo-MOVED_ROWS_TYPE_3")));
        QVERIFY(!clippings.table.acceptDrops());
        // The invalid index stands for the root, which is what a view asks about when a drop falls
        // between rows.
        QVERIFY(!(clippings.model->flags({}) & Qt::ItemIsDropEnabled));
        // The model is asked directly, since a view that takes no drops would hide its answer. The
        // move is B above D, which the snippets list accepts.
        QVERIFY(!clippings.model->canDropMimeData(data.get(), Qt::MoveAction, 3, 0, {}));
        QVERIFY(!clippings.model->dropMimeData(data.get(), Qt::MoveAction, 3, 0, {}));
        QCOMPARE(clippings.order(), abcd);
    }

    void otherProgramsReceiveTheText_data()
    {
        QTest::addColumn<bool>("snippets");
        QTest::newRow("snippet") << true;
        QTest::newRow("clipping") << false;
    }

    void otherProgramsReceiveTheText()
    {
        QFETCH(bool, snippets);
        // Generic because the two list types differ. A failed check returns from the lambda only,
        // so nothing that depends on it should follow the call.
        const auto check = [](auto &library) {
            library.list.setSelectionIndex(2);
            QVERIFY(library.model->supportedDragActions() & Qt::CopyAction);
            QVERIFY(library.model->flags(library.model->index(2, 0)) & Qt::ItemIsDragEnabled);
            const auto data = library.dragOf({2});
            QCOMPARE(data->text(), QStringLiteral("text of C"));
            // A row dragged without being selected still carries its own text.
            QCOMPARE(library.dragOf({0})->text(), QStringLiteral("text of A"));
            QCOMPARE(library.order(), abcd);
        };
        if (snippets) {
            LibraryList<DNDArrayControllerItems> list(abcd);
            check(list);
        } else {
            LibraryList<DNDArrayControllerClippings> list(abcd);
            check(list);
        }
    }
};

QTEST_MAIN(LibraryDragTest)
#include "tst_library_dnd.moc"

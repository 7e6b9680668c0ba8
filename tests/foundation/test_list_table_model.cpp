/*
 * Tests the table model that puts a list controller's objects in front of Qt's views, together
 * with the object that couples the two selections and the delegate that handles drags. Changes are
 * made at the controller, after which the model's signals and cells are checked, or at the model
 * and the view's selection, after which the record and the controller are checked. Where a sync is
 * used, it is built last, after controller, model and selection model; as locals they go in
 * reverse, so the sync is gone before what it couples.
 */
#include "ListController.h"
#include "ListDragDelegate.h"
#include "ListSelectionSync.h"
#include "ListTableModel.h"
#include "Picture.h"
#include "TestRecord.h"

#include <QAbstractItemModelTester>
#include <QImage>
#include <QItemSelectionModel>
#include <QMimeData>
#include <QPixmap>
#include <QSignalSpy>
#include <QTest>

using namespace vellumo;
using namespace vellumo::test;

namespace {

// Each entry gives a heading, a key path into the record, an optional function for the cell and
// whether the cell can be edited. Only Title and Keep can.
QList<ListColumn> columns()
{
    return {
        {QStringLiteral("Picture"), QStringLiteral("properties.image"), {}, false},
        {QStringLiteral("Title"), QStringLiteral("properties.title"), {}, true},
        {QStringLiteral("Date"), QStringLiteral("properties.date"), {}, false},
        {QStringLiteral("Tags"), QStringLiteral("properties.tags"),
         [](const Value &value, const Value &, int role) -> QVariant {
             // Only a missing list of tags is answered here. The invalid QVariant below hands the
             // cell back to the model, which then shows an array of x and y as "x, y".
             if (role == Qt::DisplayRole && !value.isArray())
                 return QStringLiteral("no tags");
             return {};
         },
         false},
        {QStringLiteral("Keep"), QStringLiteral("properties.keep"), {}, true},
    };
}

// The dictionary is the record's own and not a copy, so setting a key in it changes r. The value
// of keep is the text 0, not a number, and the edit test depends on that.
Value fullRecord(const QString &title, int dayNumber)
{
    const Value r = record(title, dayNumber);
    const auto props = r.valueForKeyPath(QStringLiteral("properties")).dictionary();
    props->set(QStringLiteral("keep"), QStringLiteral("0"));
    return r;
}

// selectedRows() lists a row only if it is selected across its whole width, and promises no order,
// hence the sort.
QList<int> selectedRows(const QItemSelectionModel &s)
{
    QList<int> rows;
    for (const QModelIndex &index : s.selectedRows())
        rows << index.row();
    std::sort(rows.begin(), rows.end());
    return rows;
}

// Narrows the controller's 64-bit indexes to int so that they can be compared with Qt's model
// rows.
QList<int> controllerRows(const ListController &c)
{
    QList<int> rows;
    for (const qint64 i : c.selectionIndexes().indexes())
        rows << int(i);
    return rows;
}

// Records what the model asks, and takes drops that carry text.
class RecordingDragDelegate final : public ListDragDelegate {
public:
    // Drags may copy or move, drops may only move; the difference would show if the model mixed
    // the two up.
    Qt::DropActions supportedDragActions() const override { return Qt::MoveAction | Qt::CopyAction; }
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override { return {QStringLiteral("text/plain")}; }
    QMimeData *mimeData(const IndexSet &rows) const override
    {
        // The interface makes this method const, so what it notes down has to be mutable. The
        // caller owns the object returned.
        dragged = rows;
        return new QMimeData;
    }
    bool canDropMimeData(const QMimeData *data, Qt::DropAction, int row) const override
    {
        askedRow = row;
        return data->hasText();
    }
    bool dropMimeData(const QMimeData *data, Qt::DropAction, int row) override
    {
        droppedRow = row;
        return data->hasText();
    }

    mutable IndexSet dragged;
    // Qt uses -1 for no particular row, so -2 marks a delegate that has not been asked yet.
    mutable int askedRow = -2;
    int droppedRow = -2;
};

} // namespace

class TestListTableModel : public QObject {
    Q_OBJECT
private slots:
    void staysConsistentThroughEveryChange();
    void presentsValues();
    void editsWriteIntoTheRecord();
    void selectionStaysInStepBothWays();
    void dragsAndDropsGoToTheDelegate();
};

// The tester listens to the model's signals and checks its structure after them, so a row count
// out of step with the signals fails here even without a QCOMPARE.
void TestListTableModel::staysConsistentThroughEveryChange()
{
    ListController c;
    c.setContent(ArrayObject::make({fullRecord("b", 2), fullRecord("a", 1), fullRecord("c", 3)}));
    ListTableModel model(&c, columns());
    QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
    QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
    QSignalSpy removals(&model, &QAbstractItemModel::rowsRemoved);

    c.addObject(fullRecord("d", 9));
    c.insertObject(fullRecord("e", 0), 1);
    // Insertions must arrive as such; a reset would make a view lose its selection and current
    // row.
    QCOMPARE(inserts.count(), 2);
    QCOMPARE(resets.count(), 0);
    QCOMPARE(model.rowCount(), 5);

    c.setSortDescriptors({{"properties.date", false}});
    QCOMPARE(resets.count(), 1);
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("d"));

    // The order is d, c, b, a, e. Rows 2 and 3 go as one run and row 0 as another, hence two
    // signals for three rows, with c and e left.
    c.removeObjectsAtArrangedIndexes(IndexSet({0, 2, 3}));
    QCOMPARE(removals.count(), 2);
    QCOMPARE(model.rowCount(), 2);

    c.setFilterPredicate([](const Value &) { return false; });
    QCOMPARE(model.rowCount(), 0);
    c.setFilterPredicate({});
    // Lifting the filter brings both rows back, so row 1 exists again for the edit.
    QVERIFY(model.setData(model.index(1, 1), QStringLiteral("renamed")));
    c.noteObjectChanged(c.objectAt(0));
    // Views call this when a heading is clicked. The model turns column 1 into its key path and
    // hands the sorting to the controller.
    model.sort(1, Qt::DescendingOrder);
    QCOMPARE(c.sortDescriptors().first().keyPath, QStringLiteral("properties.title"));
    QVERIFY(!c.sortDescriptors().first().ascending);
}

// Cell texts are read from the record when asked for: setting the tags below changes the text
// without any word to the controller or the model.
void TestListTableModel::presentsValues()
{
    ListController c;
    const Value r = fullRecord("Title", 4);
    QImage image(8, 8, QImage::Format_ARGB32);
    image.fill(Qt::red);
    r.valueForKeyPath(QStringLiteral("properties")).dictionary()->set(QStringLiteral("image"), Picture::fromImage(image));
    c.setContent(ArrayObject::make({r}));
    ListTableModel model(&c, columns());

    QCOMPARE(model.headerData(1, Qt::Horizontal).toString(), QStringLiteral("Title"));
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("Title"));
    QCOMPARE(model.data(model.index(0, 2)).toDateTime(), day(4));
    QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("no tags"));
    r.valueForKeyPath(QStringLiteral("properties")).dictionary()->set(QStringLiteral("tags"),
                                                                      ArrayObject::fromStrings({"x", "y"}));
    QCOMPARE(model.data(model.index(0, 3)).toString(), QStringLiteral("x, y"));

    const QVariant decoration = model.data(model.index(0, 0), Qt::DecorationRole);
    const QPixmap pixmap = decoration.value<QPixmap>();
    QCOMPARE(pixmap.size(), QSize(8, 8));
    QCOMPARE(pixmap.toImage().pixelColor(3, 3), QColor(Qt::red));
    // Drawn from the cache the second time.
    QCOMPARE(model.data(model.index(0, 0), Qt::DecorationRole).value<QPixmap>().cacheKey(), pixmap.cacheKey());
    // A title is no picture, so its decoration stays invalid.
    QVERIFY(!model.data(model.index(0, 1), Qt::DecorationRole).isValid());

    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsEditable);
    QVERIFY(!(model.flags(model.index(0, 2)) & Qt::ItemIsEditable));
}

// An edit goes through the column's key path into the record that the test still holds, and a
// successful one announces a data change.
void TestListTableModel::editsWriteIntoTheRecord()
{
    ListController c;
    const Value r = fullRecord("old", 1);
    c.setContent(ArrayObject::make({r}));
    ListTableModel model(&c, columns());
    QSignalSpy changed(&model, &QAbstractItemModel::dataChanged);

    QVERIFY(model.setData(model.index(0, 1), QStringLiteral("new")));
    QCOMPARE(r.valueForKeyPath(QStringLiteral("properties.title")).text(), QStringLiteral("new"));
    QCOMPARE(changed.count(), 1);
    // A property kept as text stays text, whatever the editor hands back.
    QVERIFY(model.setData(model.index(0, 4), 1));
    // The integer 1 went in, but the property held text, so the text 1 is stored.
    QCOMPARE(r.valueForKeyPath(QStringLiteral("properties.keep")), Value("1"));

    QVERIFY(!model.setData(model.index(0, 2), QDateTime())); // not editable
    // Only the edit role writes; it is the default in the calls above.
    QVERIFY(!model.setData(model.index(0, 1), QStringLiteral("x"), Qt::DisplayRole));
    // The two refused edits announced nothing.
    QCOMPARE(changed.count(), 2);
}

// A change on one side must reach the other once and not bounce back, so the number of controller
// signals is checked along with the rows.
void TestListTableModel::selectionStaysInStepBothWays()
{
    ListController c;
    c.setContent(ArrayObject::make({fullRecord("a", 1), fullRecord("b", 2), fullRecord("c", 3), fullRecord("d", 4)}));
    ListTableModel model(&c, columns());
    QItemSelectionModel selection(&model);
    ListSelectionSync sync(&c, &selection);
    // The sync passes the controller's present selection to the view as soon as it is made.
    QCOMPARE(selectedRows(selection), QList<int>{0});

    // The view to the controller.
    QSignalSpy controllerChanges(&c, &ListController::selectionChanged);
    // One cell is named, and the Rows flag widens it to the whole row; without the flag
    // selectedRows() would not list it.
    selection.select(model.index(2, 1), QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    QCOMPARE(controllerRows(c), QList<int>{2});
    QCOMPARE(controllerChanges.count(), 1);

    // The controller to the view, with the current row following.
    c.selectNext();
    QCOMPARE(selectedRows(selection), QList<int>{3});
    QCOMPARE(selection.currentIndex().row(), 3);
    QCOMPARE(controllerChanges.count(), 2);

    // Clearing the view's selection is refused: the controller's shows again.
    selection.clearSelection();
    QCOMPARE(controllerRows(c), QList<int>{3});
    QCOMPARE(selectedRows(selection), QList<int>{3});

    // Re-sorting moves the selected row; removing it selects the neighbour.
    c.setSortDescriptors({{"properties.date", false}});
    // Newest first the order is d, c, b, a, so d moves from row 3 to 0. Once it is removed, c
    // stands there.
    QCOMPARE(selectedRows(selection), QList<int>{0});
    c.removeObjectAtArrangedIndex(0);
    QCOMPARE(controllerRows(c), QList<int>{0});
    QCOMPARE(selectedRows(selection), QList<int>{0});
    QCOMPARE(model.data(model.index(0, 1)).toString(), QStringLiteral("c"));

    // Adding selects the new row in both.
    c.addObject(fullRecord("e", 0));
    // c, b and a are left, so the appended row is number 3.
    QCOMPARE(selectedRows(selection), QList<int>{3});
    QCOMPARE(controllerRows(c), QList<int>{3});
}

// Starts without a delegate, when rows can be neither dragged nor dropped.
void TestListTableModel::dragsAndDropsGoToTheDelegate()
{
    ListController c;
    c.setContent(ArrayObject::make({fullRecord("a", 1), fullRecord("b", 2), fullRecord("c", 3)}));
    ListTableModel model(&c, columns());
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsDragEnabled));
    QVERIFY(!(model.flags({}) & Qt::ItemIsDropEnabled));
    QCOMPARE(model.mimeData({model.index(0, 0)}), nullptr);

    RecordingDragDelegate delegate;
    model.setDragDelegate(&delegate);
    QVERIFY(model.flags(model.index(0, 1)) & Qt::ItemIsDragEnabled);
    QVERIFY(!(model.flags(model.index(0, 1)) & Qt::ItemIsDropEnabled)); // only between rows
    // The invalid index stands for the table itself, and drops between rows or on the empty area
    // belong to it.
    QVERIFY(model.flags({}) & Qt::ItemIsDropEnabled);
    QCOMPARE(model.supportedDropActions(), Qt::DropActions(Qt::MoveAction));

    // Every cell of a row names the row once.
    std::unique_ptr<QMimeData> drag(model.mimeData({model.index(2, 0), model.index(2, 1), model.index(0, 3)}));
    QVERIFY(drag);
    // Two of the three cells lie in row 2 and the last in row 0, yet the set holds each row once,
    // in ascending order.
    QCOMPARE(delegate.dragged.indexes(), (QList<qint64>{0, 2}));

    QMimeData text;
    text.setText(QStringLiteral("x"));
    QVERIFY(model.canDropMimeData(&text, Qt::MoveAction, 1, 0, {}));
    QCOMPARE(delegate.askedRow, 1);
    // Row and column -1 with a valid parent is how Qt reports a drop on an item, here one in row
    // 2.
    model.canDropMimeData(&text, Qt::MoveAction, -1, -1, model.index(2, 1)); // on a row: above it
    QCOMPARE(delegate.askedRow, 2);
    // The same -1 without a parent becomes the row count, 3.
    QVERIFY(model.dropMimeData(&text, Qt::MoveAction, -1, -1, {})); // on the empty area: below the last
    QCOMPARE(delegate.droppedRow, 3);
    QMimeData empty;
    // The delegate turns down data without text, and its answer comes back through the model.
    QVERIFY(!model.dropMimeData(&empty, Qt::MoveAction, 0, 0, {}));
}

// QPixmap needs a GUI application, so a main function with only a core application would not do
// here.
QTEST_MAIN(TestListTableModel)
#include "test_list_table_model.moc"

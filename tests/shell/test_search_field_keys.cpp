/*
 * Checks how keys pass between a search field and the lists of its tab: Down moves into the list,
 * Return or Enter sends an entry back, and a character typed on a list goes on in the field. Each
 * test builds a TabFixture and waits for its window to be active, because the focus checks depend
 * on that. It then sends keys and reads the focus, the field's text and the fixture's record of
 * what was sent.
 */
#include "SearchFieldKeys.h"

#include <QApplication>
#include <QLineEdit>
#include <QListView>
#include <QStringListModel>
#include <QTest>
#include <QVBoxLayout>
#include <QWidget>

using namespace vellumo;

// One tab as the keys see it: its search field, the list that sends entries
// back and a second list (the snippets tab's groups), and what was sent.
struct TabFixture {
    explicit TabFixture(const QStringList &entries)
        : model(entries)
    {
        auto *layout = new QVBoxLayout(&window);
        field = new QLineEdit(&window);
        list = new QListView(&window);
        list->setModel(&model);
        groups = new QListView(&window);
        groups->setModel(&model);
        layout->addWidget(field);
        layout->addWidget(list);
        layout->addWidget(groups);
        // The tab is made of pointers, so the widgets have to exist before it. The callback takes
        // the place of the real sending: it notes the sender and the entry that is current in the
        // list at the moment of the call.
        keys = std::make_unique<SearchFieldKeys>(QList<SearchFieldKeys::Tab>{{field, list, {groups}, true}},
                                                 [this](QObject *sender) {
                                                     sentFrom = sender;
                                                     sent << list->currentIndex().data().toString();
                                                 });
        window.show();
        window.activateWindow();
    }

    // Members are destroyed in reverse order: the key handling goes before the window with its
    // child widgets, and the model goes last, after the views that show it.
    QStringListModel model;
    QWidget window;
    QLineEdit *field = nullptr;
    QListView *list = nullptr;
    QListView *groups = nullptr;
    std::unique_ptr<SearchFieldKeys> keys;
    // A call without a current entry would add an empty string, so an empty record means that the
    // callback did not run.
    QStringList sent;
    QObject *sentFrom = nullptr;
};

class TestSearchFieldKeys : public QObject {
    Q_OBJECT
private slots:
    void downMovesIntoTheList();
    void returnInTheFieldSendsBack_data();
    void returnInTheFieldSendsBack();
    void typingInAListGoesOnInTheField_data();
    void typingInAListGoesOnInTheField();
};

void TestSearchFieldKeys::downMovesIntoTheList()
{
    TabFixture f({QStringLiteral("newest"), QStringLiteral("older")});
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.field->setFocus();
    QTest::keyClick(f.field, Qt::Key_Down);
    QCOMPARE(QApplication::focusWidget(), f.list);
    // On the first entry, so that the next Down goes on from there.
    QCOMPARE(f.list->currentIndex().row(), 0);
    // Qt keeps the current entry and the selection apart, so both are checked.
    QVERIFY(f.list->selectionModel()->isRowSelected(0, {}));
    QTest::keyClick(f.list, Qt::Key_Down);
    QCOMPARE(f.list->currentIndex().row(), 1);
    QVERIFY(f.sent.isEmpty());
}

void TestSearchFieldKeys::returnInTheFieldSendsBack_data()
{
    QTest::addColumn<QStringList>("entries");
    QTest::addColumn<int>("selected"); // -1: none
    QTest::addColumn<int>("key");
    QTest::addColumn<QStringList>("sent");
    const QStringList two{QStringLiteral("newest"), QStringLiteral("older")};
    QTest::newRow("the selected entry") << two << 1 << int(Qt::Key_Return) << QStringList{QStringLiteral("older")};
    // The callback reads the list's current entry, so "newest" in the record shows that the first
    // row was current by the time of the call.
    QTest::newRow("the first shown, none selected") << two << -1 << int(Qt::Key_Return)
                                                     << QStringList{QStringLiteral("newest")};
    QTest::newRow("Enter as Return") << two << 1 << int(Qt::Key_Enter) << QStringList{QStringLiteral("older")};
    QTest::newRow("nothing shown, nothing sent") << QStringList{} << -1 << int(Qt::Key_Return) << QStringList{};
}

void TestSearchFieldKeys::returnInTheFieldSendsBack()
{
    QFETCH(QStringList, entries);
    QFETCH(int, selected);
    QFETCH(int, key);
    QFETCH(QStringList, sent);
    TabFixture f(entries);
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    // With -1 the list is left without a current entry.
    if (selected >= 0)
        f.list->setCurrentIndex(f.model.index(selected));
    f.field->setFocus();
    f.field->setText(QStringLiteral("ne"));
    QTest::keyClick(f.field, Qt::Key(key));
    QCOMPARE(f.sent, sent);
    if (!sent.isEmpty())
        QCOMPARE(f.sentFrom, f.list);
    QCOMPARE(f.field->text(), QStringLiteral("ne"));
}

void TestSearchFieldKeys::typingInAListGoesOnInTheField_data()
{
    QTest::addColumn<bool>("inGroups");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<int>("modifiers");
    // An empty text here means that the key stays with the list and the field keeps its "ne".
    QTest::addColumn<QString>("fieldText");
    QTest::newRow("a character on the list") << false << "b" << int(Qt::NoModifier) << QStringLiteral("neb");
    QTest::newRow("a character on the tab's other list")
        << true << "b" << int(Qt::NoModifier) << QStringLiteral("neb");
    QTest::newRow("a capital") << false << "B" << int(Qt::ShiftModifier) << QStringLiteral("neB");
    // Commands stay the list's, and Space, which marks or checks the entry.
    QTest::newRow("a space") << false << " " << int(Qt::NoModifier) << QString();
    QTest::newRow("Ctrl with a letter") << false << "b" << int(Qt::ControlModifier) << QString();
}

void TestSearchFieldKeys::typingInAListGoesOnInTheField()
{
    QFETCH(bool, inGroups);
    QFETCH(QString, typed);
    QFETCH(int, modifiers);
    QFETCH(QString, fieldText);
    TabFixture f({QStringLiteral("newest")});
    QVERIFY(QTest::qWaitForWindowActive(&f.window));
    f.field->setText(QStringLiteral("ne"));
    // With the whole text selected, a plain insertion would replace it and leave "b". The expected
    // "neb" shows that the character is added at the end instead.
    f.field->selectAll();
    QListView *list = inGroups ? f.groups : f.list;
    list->setFocus();
    QTest::keyClicks(list, typed, Qt::KeyboardModifiers(modifiers));
    if (fieldText.isEmpty()) {
        QCOMPARE(QApplication::focusWidget(), list);
        QCOMPARE(f.field->text(), QStringLiteral("ne"));
        return;
    }
    QCOMPARE(QApplication::focusWidget(), f.field);
    QCOMPARE(f.field->text(), fieldText);
    // Typing goes on after it.
    QTest::keyClick(f.field, Qt::Key_C);
    // For the first row this is "nebc": the second key must neither replace the first nor land in
    // front of it.
    QCOMPARE(f.field->text(), fieldText + QLatin1Char('c'));
}

QTEST_MAIN(TestSearchFieldKeys)
#include "test_search_field_keys.moc"

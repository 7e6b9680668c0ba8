/*
 * Checks that a confirmed command removes the records it asked about, even when the list or its
 * selection changes while the question is open. AnsweredAfter notes the question, runs a callback
 * that alters the list and only then gives the answer. The test takes down the asked records
 * before the command runs; afterwards the list must hold what was there plus what came in, less
 * what was asked about. Records are compared by identity, not by content.
 */
#include "LibraryFixture.h"

#include <QtTest>

#include <functional>

using namespace vellumo;

namespace {

// Alerts answered with a button of the given title, after something else has
// happened while the question was up (the clipboard is watched meanwhile).
class AnsweredAfter final : public AlertPort {
public:
    QString button;
    std::function<void()> meanwhile;
    QList<Alert> shown;

    void beep() override {}

protected:
    // The callback runs before the return, so the command gets its answer from a list that has
    // already changed. A title that is not among the buttons gives -1, which is raised to 0, the
    // first button.
    int present(const Alert &alert) override
    {
        shown << alert;
        if (meanwhile)
            meanwhile();
        return int(std::max<qsizetype>(alert.buttons.indexOf(button), 0));
    }
};

enum List { Clippings, Groups, Snippets };

// As a set of object addresses the order does not count, and two records with equal text stay
// different.
QSet<const void *> identities(const QList<Value> &records)
{
    QSet<const void *> out;
    for (const Value &record : records)
        out.insert(record.object().get());
    return out;
}

} // namespace

// A command that asks first acts on what it asked about, whatever changed in the
// lists while the user was deciding.
class LibraryAskedTargetsTest : public QObject {
    Q_OBJECT

    std::unique_ptr<LibraryFixture> f;

private slots:
    void init() { f = std::make_unique<LibraryFixture>(); }
    void cleanup() { f.reset(); }

    void theAnswerActsOnWhatWasAsked_data()
    {
        // An index into the actions array of the test: 0 deletes a clipping, 1 a snippet, 2 a
        // group, and 3 clears the clippings.
        QTest::addColumn<int>("command");
        QTest::addColumn<int>("list");
        QTest::addColumn<QString>("search");
        QTest::addColumn<bool>("askedGoesMeanwhile");

        QTest::newRow("delete clipping, a copy comes in") << 0 << int(Clippings) << QString() << false;
        QTest::newRow("delete clipping, it goes and a copy comes in") << 0 << int(Clippings) << QString() << true;
        QTest::newRow("delete snippet, the selection moves") << 1 << int(Snippets) << QString() << false;
        QTest::newRow("delete group, the selection moves") << 2 << int(Groups) << QString() << false;
        QTest::newRow("clear clippings, a copy comes in") << 3 << int(Clippings) << QString() << false;
        QTest::newRow("clear found clippings, a found copy comes in")
            << 3 << int(Clippings) << QStringLiteral("needle") << false;
    }

    void theAnswerActsOnWhatWasAsked()
    {
        QFETCH(int, command);
        QFETCH(int, list);
        QFETCH(QString, search);
        QFETCH(bool, askedGoesMeanwhile);
        auto &d = f->delegate();
        const MainViews &v = d.views();
        // Clippings 0, 3, 6 and 9 contain the search word, so the search shows four of the ten.
        QList<Value> clippings;
        for (int i = 0; i < 10; ++i)
            clippings << makeClipping((i % 3 ? QStringLiteral("hay %1") : QStringLiteral("needle %1")).arg(i));
        d.setMailboxes(ArrayObject::make(clippings));
        d.setArchives(ArrayObject::make({makeGroup(QStringLiteral("G0"), {makeSnippet(QStringLiteral("a")),
                                                                          makeSnippet(QStringLiteral("b")),
                                                                          makeSnippet(QStringLiteral("c"))}),
                                         makeGroup(QStringLiteral("G1")), makeGroup(QStringLiteral("G2"))}));
        v.tabs.snippets.archivsController->setSelectionIndex(0);
        v.tabs.clippings.clippingSearch->setText(search);
        ListController *controller = list == Clippings ? v.tabs.clippings.clippingsController
                                     : list == Groups  ? v.tabs.snippets.archivsController
                                                       : v.tabs.snippets.itemsController;
        controller->setSelectionIndex(1);
        const QList<Value> before = controller->content()->items();
        // Clearing asks about the shown rows, deleting about the selected one. Both are read now,
        // before the callback can change them.
        const QList<Value> asked = command == 3 ? controller->arrangedObjects() : QList<Value>{controller->selectedObject()};

        AnsweredAfter alerts;
        alerts.button = command == 3 ? QStringLiteral("Clear") : QStringLiteral("Delete");
        QList<Value> added;
        alerts.meanwhile = [&] {
            if (askedGoesMeanwhile)
                controller->removeObjects(asked);
            if (list == Clippings) {
                // What the clipboard watcher does with a copy: a new clipping, selected.
                const Value copied = makeClipping(QStringLiteral("needle copied meanwhile"));
                controller->addObject(copied);
                controller->rearrangeObjects();
                added << copied;
            } else {
                // The selection leaves row 1, so a command that read it only after the answer
                // would delete the wrong record.
                controller->setSelectionIndex(2);
            }
        };
        // A second set of commands on the same outlets, so that the alert port above answers and
        // not the fixture's.
        LibraryCommands commands(f->commands().outlets, {alerts, *f->panels});
        const std::array<void (LibraryCommands::*)(QObject *), 4> actions{
            &LibraryCommands::deleteClipping, &LibraryCommands::deleteItem, &LibraryCommands::deleteGroup,
            &LibraryCommands::clearClippingList};
        (commands.*actions.at(command))(nullptr);
        QCOMPARE(alerts.shown.size(), 1);

        // In the search row 10 clippings plus 1 copy less the 4 asked about leave 7. The copy is
        // among them although it matches the search.
        QSet<const void *> expected = identities(before + added);
        expected.subtract(identities(asked));
        QCOMPARE(identities(controller->content()->items()), expected);
    }
};

QTEST_MAIN(LibraryAskedTargetsTest)
#include "tst_library_asked_targets.moc"

/*
 * Checks the ports through which the program shows alerts and file panels: scripted ones that
 * answer from a queue, and Qt ones that open real dialogs. Those dialogs block their caller, so a
 * test first queues a function with onModal() to inspect and answer the dialog, and then makes the
 * blocking call. What the function saw is kept in local variables and compared once the call has
 * returned. Platform hands out the current ports, and its test clears the scripted ones again
 * because the registry is shared by the whole program.
 */
#include "Platform.h"
#include "QtAlertPort.h"
#include "QtPanelPort.h"
#include "ScriptedAlertPort.h"
#include "ScriptedPanelPort.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace vellumo;

namespace {

// Runs f on the modal dialog as soon as it is up, from inside its own event loop.
void onModal(std::function<void(QWidget *)> f)
{
    // Queued before the dialog exists, the timer fires once events are processed. If no modal
    // widget is up by then, f is moved into a new timer and tried again, so the call must be
    // followed by one that opens a dialog.
    QTimer::singleShot(0, qApp, [f = std::move(f)]() mutable {
        if (QWidget *modal = QApplication::activeModalWidget())
            f(modal);
        else
            onModal(std::move(f));
    });
}

// Makes an empty file, or empties one that exists; it is closed when file goes out of scope.
void touch(const QString &path)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
}

} // namespace

class TestPlatform : public QObject {
    Q_OBJECT
private slots:
    void scriptedAlertsAnswerAsTold();
    void scriptedPanelsAnswerAsTold();
    void registryHandsOutTheCurrentPorts();
    void messageBoxAnswersWithTheButtonsIndex_data();
    void messageBoxAnswersWithTheButtonsIndex();
    void alertAsSheetBlocksOnlyItsWindow();
    void alertsAndPanelsOpenAboveAWindowThatStaysOnTop();
    void openPanelChoosesAHighlightedFolder();
    void savePanelAddsTheRequiredSuffix();
};

void TestPlatform::scriptedAlertsAnswerAsTold()
{
    ScriptedAlertPort alerts;
    // Answers are used up in the order given, one for each alert, either as a button's index or as
    // its title.
    alerts.answer(1);
    alerts.answer(QStringLiteral("Clear"));
    alerts.answer(QStringLiteral("Nonexistent"));
    alerts.answer(7);

    const QStringList clear{"Clear", "Cancel"};
    QCOMPARE(alerts.show("Clear all clippings", "Really?", clear), 1);
    QCOMPARE(alerts.show("Clear all clippings", "Really?", clear), 0);
    QCOMPARE(alerts.show("Clear all clippings", "Really?", clear), 1); // no such button: the last
    // Only the title that matched no button is noted; the index 7, which was out of range, is not.
    QCOMPARE(alerts.mismatches(), QStringList{"Nonexistent"});
    QCOMPARE(alerts.show("Clear all clippings", "Really?", clear), 1); // clamped to the buttons
    QCOMPARE(alerts.unansweredCount(), 0);
    QCOMPARE(alerts.show("Warning!", "Replacing."), 0); // unscripted: the default button
    // The call above named no buttons, and the record shows the single "OK" that stands in for
    // them.
    QCOMPARE(alerts.last().buttons, QStringList{"OK"});
    QCOMPARE(alerts.last().title, QStringLiteral("Warning!"));
    // Four scripted alerts and the unscripted one; all are recorded, whatever their answer.
    QCOMPARE(alerts.shown().size(), 5);

    QWidget window;
    alerts.show("Warning!", "Deleting.", {"Delete", "Cancel"}, &window, true);
    QCOMPARE(alerts.last().parent, &window);
    QVERIFY(alerts.last().asSheet);

    alerts.beep();
    alerts.beep();
    QCOMPARE(alerts.beeps(), 2);
}

void TestPlatform::scriptedPanelsAnswerAsTold()
{
    QTemporaryDir dir;
    const QString folder = dir.filePath("folder");
    QVERIFY(QDir().mkdir(folder));

    ScriptedPanelPort panels;
    // One answer with four paths tests the filter: the request below takes mdb files and no
    // folders, so b.txt and the folder drop out, while c.MDB stays because case is ignored.
    panels.answerOpen({dir.filePath("a.mdb"), dir.filePath("b.txt"), folder, dir.filePath("c.MDB")});
    panels.answerOpen({folder});
    panels.answerSave(dir.filePath("Untitled clipping"));
    panels.answerSave(dir.filePath("notes.TXT"));

    OpenPanelRequest request{"Import Vellumo Data", {"mdb"}, {}, true, true, false, {}, "Vellumo Data", nullptr};
    QCOMPARE(panels.open(request), (QStringList{dir.filePath("a.mdb"), dir.filePath("c.MDB")}));
    // With folders allowed, the folder is accepted although it has no mdb suffix.
    request.allowFolders = true;
    request.allowMultiple = false;
    QCOMPARE(panels.open(request), QStringList{folder});
    QCOMPARE(panels.open(request), QStringList()); // nothing left: cancelled
    QCOMPARE(panels.openRequests().size(), 3);
    QCOMPARE(panels.openRequests().first().title, QStringLiteral("Import Vellumo Data"));

    const SavePanelRequest save{".txt", "Untitled clipping", "txt", {}, nullptr};
    // The missing suffix is added to the answer, as the real panel does; "notes.TXT" below already
    // has it in capitals and is left alone.
    QCOMPARE(panels.save(save), dir.filePath("Untitled clipping.txt"));
    QCOMPARE(panels.save(save), dir.filePath("notes.TXT"));
    // Both answers are used, so this panel counts as cancelled, which an empty string stands for.
    QCOMPARE(panels.save(save), QString());
    QCOMPARE(panels.saveRequests().last().requiredSuffix, QStringLiteral("txt"));
}

void TestPlatform::registryHandsOutTheCurrentPorts()
{
    // Without anything set, the registry hands out the Qt ports.
    QVERIFY(dynamic_cast<QtAlertPort *>(&Platform::alerts()));
    QVERIFY(dynamic_cast<QtPanelPort *>(&Platform::panels()));

    auto scripted = std::make_unique<ScriptedAlertPort>();
    // Ownership goes to Platform in the next step, so this plain pointer is kept to read the
    // count. It is valid only until the ports are replaced below.
    ScriptedAlertPort *alerts = scripted.get();
    Platform::setAlerts(std::move(scripted));
    Platform::alerts().beep();
    QCOMPARE(alerts->beeps(), 1);
    Platform::ports().panels = std::make_unique<ScriptedPanelPort>();
    QVERIFY(dynamic_cast<ScriptedPanelPort *>(&Platform::panels()));

    // Empty ports destroy the scripted ones and bring back the Qt ones, so nothing scripted is
    // left for the tests that follow.
    Platform::ports() = {};
    QVERIFY(dynamic_cast<QtAlertPort *>(&Platform::alerts()));
    QVERIFY(dynamic_cast<QtPanelPort *>(&Platform::panels()));
}

void TestPlatform::messageBoxAnswersWithTheButtonsIndex_data()
{
    QTest::addColumn<QStringList>("buttons");
    QTest::addColumn<QString>("action"); // a button's title, or "Return", "Escape", "close"
    QTest::addColumn<int>("expected");

    const QStringList clear{"Clear", "Cancel"};
    const QStringList three{"Remove", "Cancel", "Show Files"};
    QTest::newRow("second button") << clear << "Cancel" << 1;
    QTest::newRow("first button") << clear << "Clear" << 0;
    QTest::newRow("return presses the default") << clear << "Return" << 0;
    QTest::newRow("escape cancels") << clear << "Escape" << 1;
    QTest::newRow("closing cancels") << clear << "close" << 1;
    QTest::newRow("third button") << three << "Show Files" << 2;
    // Cancel stands in the middle here, so Escape has to find it by its title and not by its
    // place.
    QTest::newRow("escape with three") << three << "Escape" << 1;
    // With no Cancel among the buttons, Escape answers with the last one, here index 1; with a
    // single button that is index 0.
    QTest::newRow("escape without a cancel button") << QStringList{"Delete", "Keep"} << "Escape" << 1;
    QTest::newRow("single button") << QStringList{"OK"} << "Escape" << 0;
    // An empty list still gives a box with an "OK" to press, and its index is 0.
    QTest::newRow("no buttons given") << QStringList{} << "OK" << 0;
}

void TestPlatform::messageBoxAnswersWithTheButtonsIndex()
{
    QFETCH(QStringList, buttons);
    QFETCH(QString, action);
    QFETCH(int, expected);

    // Filled in while the box is up, since it is gone by the time show() returns.
    QString seenText, seenInformative;
    onModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        // Some other dialog is closed at once, so that the blocked call can return and the
        // comparisons below fail instead of the test hanging.
        if (!box) {
            modal->close();
            return;
        }
        seenText = box->text();
        seenInformative = box->informativeText();
        if (action == QLatin1String("Return"))
            QTest::keyClick(box, Qt::Key_Return);
        else if (action == QLatin1String("Escape"))
            QTest::keyClick(box, Qt::Key_Escape);
        else if (action == QLatin1String("close"))
            box->close();
        else
            for (QAbstractButton *button : box->buttons())
                if (button->text() == action)
                    button->click();
    });
    QtAlertPort port;
    // show() runs an event loop of its own; the function queued above fires inside it and presses
    // the button that ends it.
    QCOMPARE(port.show("Clear all clippings", "Do you really want to clear all clippings?", buttons), expected);
    QCOMPARE(seenText, QStringLiteral("Clear all clippings"));
    QCOMPARE(seenInformative, QStringLiteral("Do you really want to clear all clippings?"));
}

void TestPlatform::alertAsSheetBlocksOnlyItsWindow()
{
    QWidget window;
    window.show();
    Qt::WindowModality modality = Qt::NonModal;
    QWidget *parent = nullptr;
    onModal([&](QWidget *modal) {
        modality = modal->windowModality();
        parent = modal->parentWidget();
        // Return presses the default button, the first one, hence the 0 expected from show().
        QTest::keyClick(modal, Qt::Key_Return);
    });
    QtAlertPort port;
    QCOMPARE(port.show("Warning!", "Deleting this file is permanent.", {"Delete", "Cancel"}, &window, true), 0);
    // Window modality blocks the parent window alone, where application modality would block the
    // others too.
    QCOMPARE(modality, Qt::WindowModal);
    QCOMPARE(parent, &window);
}

// The main window stays on top; an alert or panel asked for without a parent
// (start-up notices, the tray's commands) must still come above it and focused.
void TestPlatform::alertsAndPanelsOpenAboveAWindowThatStaysOnTop()
{
    QWidget onTop;
    onTop.setWindowFlag(Qt::WindowStaysOnTopHint);
    onTop.show();
    QVERIFY(QTest::qWaitForWindowExposed(&onTop));
    // A second, ordinary window takes the focus, so the dialog has to gain it by itself and cannot
    // merely inherit it.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));

    // Both start as false, so a dialog that was never inspected fails the checks.
    struct Seen {
        bool staysOnTop = false;
        bool active = false;
    };
    // seen is held by reference and must outlive the dialog; answer is copied, because the queued
    // function runs after this one has returned.
    const auto answerWhenActive = [](Seen &seen, std::function<void(QWidget *)> answer) {
        onModal([&seen, answer](QWidget *modal) {
            seen.staysOnTop = modal->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            // Waits up to two seconds for the focus and stores the result instead of checking it
            // here, as the dialog must be answered in either case or the blocked call would not
            // return.
            seen.active = QTest::qWaitForWindowActive(modal, 2000);
            answer(modal);
        });
    };

    Seen alert;
    answerWhenActive(alert, [](QWidget *modal) { QTest::keyClick(modal, Qt::Key_Return); });
    QtAlertPort alerts;
    QCOMPARE(alerts.show("Success!", "Vellumo opens at login.", {"OK"}), 0);
    QVERIFY(alert.staysOnTop);
    QVERIFY(alert.active);

    Seen panel;
    answerWhenActive(panel, [](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    QtPanelPort panels;
    // The null parent at the end is the case under test.
    const SavePanelRequest request{"Export", "Vellumo Data", "mdb", QDir::tempPath(), nullptr};
    QCOMPARE(panels.save(request), QString());
    QVERIFY(panel.staysOnTop);
    QVERIFY(panel.active);
}

void TestPlatform::openPanelChoosesAHighlightedFolder()
{
    QTemporaryDir dir;
    QVERIFY(QDir(dir.path()).mkdir("Projects"));
    touch(dir.filePath("notes.txt"));
    touch(dir.filePath("Vellumo Data.mdb"));
    QtPanelPort panels;

    // Files and folders: Open on a highlighted folder chooses it.
    onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->windowTitle(), QStringLiteral("Choose a File or Folder"));
        dialog->selectFile(dir.filePath("Projects"));
        // QFileDialog's own accept() is protected, so it is called through QDialog, where it is
        // public; being virtual, it still runs the file dialog's version.
        static_cast<QDialog *>(dialog)->accept();
        // A dialog that went into the folder instead fails here rather than hanging.
        if (dialog->isVisible())
            dialog->reject();
    });
    OpenPanelRequest both{"Choose a File or Folder", {}, {}, false, true, true, dir.path(), {}, nullptr};
    QCOMPARE(panels.open(both), QStringList{dir.filePath("Projects")});

    // ...and a file as well.
    onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        dialog->selectFile(dir.filePath("notes.txt"));
        static_cast<QDialog *>(dialog)->accept();
    });
    QCOMPARE(panels.open(both), QStringList{dir.filePath("notes.txt")});

    // A panel for one kind of file proposes the name it was given.
    QString proposed;
    onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        // value(0) gives an empty string when nothing is selected, so a missing proposal fails the
        // comparison below and does not crash.
        proposed = dialog->selectedFiles().value(0);
        static_cast<QDialog *>(dialog)->accept();
    });
    // The name is given without a suffix, and the panel must find "Vellumo Data.mdb", created
    // above. Accepting without a selection shows that the proposal alone is enough.
    const OpenPanelRequest import{"Import Vellumo Data", {"mdb"}, {}, false, true, false, dir.path(),
                                  "Vellumo Data", nullptr};
    QCOMPARE(panels.open(import), QStringList{dir.filePath("Vellumo Data.mdb")});
    QCOMPARE(proposed, dir.filePath("Vellumo Data.mdb"));

    onModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    // A cancelled open panel answers with an empty list, the save panel with an empty string.
    QCOMPARE(panels.open(import), QStringList());
}

void TestPlatform::savePanelAddsTheRequiredSuffix()
{
    QTemporaryDir dir;
    QtPanelPort panels;
    // Nothing is typed: the proposed name is accepted as it is, and the suffix has to come from
    // the request.
    onModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QFileDialog *>(modal);
        QVERIFY(dialog);
        QCOMPARE(dialog->acceptMode(), QFileDialog::AcceptSave);
        static_cast<QDialog *>(dialog)->accept();
    });
    const SavePanelRequest request{"Export Vellumo Data", "Vellumo Data", "mdb", dir.path(), nullptr};
    QCOMPARE(panels.save(request), dir.filePath("Vellumo Data.mdb"));

    onModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    QCOMPARE(panels.save(request), QString());

    // The suffix is added unless the path already ends in it, in any case. Another suffix is not
    // replaced, so notes.doc becomes notes.doc.txt.
    QCOMPARE(PanelPort::withRequiredSuffix("/tmp/notes", "txt"), QStringLiteral("/tmp/notes.txt"));
    QCOMPARE(PanelPort::withRequiredSuffix("/tmp/notes.TXT", "txt"), QStringLiteral("/tmp/notes.TXT"));
    QCOMPARE(PanelPort::withRequiredSuffix("/tmp/notes.doc", "txt"), QStringLiteral("/tmp/notes.doc.txt"));
}

QTEST_MAIN(TestPlatform)
#include "test_platform.moc"

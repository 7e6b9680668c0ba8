/*
 * Drives the inspector of the file shelf and checks what reaches the entry records, the view, the
 * alerts and the files on disk. Each test builds its own InspectorFixture, and entries come in
 * through a scripted open panel, so the newest one is selected when the test starts to act. Two
 * tests write real extended attributes and read them back from the file system. The others use the
 * fixture's scripted tags, which can refuse a write and count the attempts.
 */
#include "EntryInspectorView.h"
#include "FilesController.h"
#include "NNFile.h"
#include "Picture.h"
#include "PreviewWindow.h"
#include "ShelfFixture.h"

#include <QLineEdit>
#include <QPushButton>
#include <QtTest>

#include <sys/xattr.h>

using namespace vellumo;

namespace {

// Asks the file system directly, so a mistake in the program's own tag reading cannot hide one in
// its writing. A missing file, a missing attribute and a value longer than the buffer all come
// back as an empty array.
QByteArray attribute(const QString &path)
{
    char buffer[1024];
    const ssize_t size = ::getxattr(QFile::encodeName(path).constData(), "user.xdg.tags", buffer, sizeof buffer);
    return size < 0 ? QByteArray() : QByteArray(buffer, size);
}

// The shelf with its inspector, on real tags in the file system unless the
// test asks for the scripted ones.
struct InspectorFixture : ShelfFixture {
    EntryInspectorView view;
    // Declared after the view, so it is destroyed first. It was handed pointers to the view and to
    // the list and table of the base class, and these outlive it.
    std::unique_ptr<FilesController> inspector;

    explicit InspectorFixture(bool realTags = false)
        : ShelfFixture(realTags)
    {
        inspector = std::make_unique<FilesController>(&list, &table, &view, ports());
        inspector->awakeFromNib();
    }

    // The panel's answer must be queued before addFile asks for it. The result is read from the
    // selection, so this relies on the shelf selecting the entry it has just added.
    Value add(const QString &path)
    {
        panels.answerOpen({path});
        shelf->addFile();
        return list.selectedObject();
    }
    // Changes the record without going through the tag field. This alone writes nothing to the
    // file, so tests follow it with a selection change or a controller call.
    void setTags(const Value &entry, const QStringList &names)
    {
        entry.objectAs<TaggedRecord>()->setTags(ArrayObject::fromStrings(names));
    }
};

} // namespace

class FilesInspectorTest final : public QObject {
    Q_OBJECT
private slots:
    void selectionRefreshesEveryEntry();
    void tagsGoOntoTheFileAndStay();
    void tagFieldWritesAtOnceAndRefusesCommas();
    void refusedTagWriteIsToldOnce();
    void commandsNeedASelection();
    void commandsActOnTheSelectedEntry();
    void previewOpensAndCloses();
    void unreadablePreviewShowsDetails();
};

void FilesInspectorTest::selectionRefreshesEveryEntry()
{
    InspectorFixture f;
    const QString kept = f.makeFile(QStringLiteral("kept.txt"), 1536);
    const QString moved = f.makeFile(QStringLiteral("moved.txt"), 10);
    const Value first = f.add(kept);
    const Value second = f.add(moved);
    // The file goes after its entry was made, so the entry still has a path and a title but
    // nothing to read behind them.
    QFile::remove(moved);
    {
        QFile file(kept);
        QVERIFY(file.open(QIODevice::Append));
        // 1536 + 512 = 2048 bytes, so the refreshed size is "2 KB" and the stale one would have
        // been "1.5 KB".
        file.write(QByteArray(512, 'y'));
    }
    f.list.setSelectionIndex(f.list.arrangedIndexOf(first));

    // The selected entry holds its size text, the others their byte counts.
    QCOMPARE(first.valueForKeyPath(QStringLiteral("properties.size")), Value(QStringLiteral("2 KB")));
    QCOMPARE(entryText(second, "size"), QStringLiteral("0"));
    QCOMPARE(second.valueForKeyPath(QStringLiteral("properties.image")).picture(), Picture::named(QStringLiteral("No")));
    QCOMPARE(second.valueForKeyPath(QStringLiteral("properties.minicon")).picture(), Picture::named(QStringLiteral("No")));
    QCOMPARE(entryText(second, "title"), QStringLiteral("moved"));
    QVERIFY(first.valueForKeyPath(QStringLiteral("properties.minicon")).picture());
    QCOMPARE(f.view.sizeLabel->text(), QStringLiteral("2 KB"));

    f.list.setSelectionIndex(f.list.arrangedIndexOf(second));
    // Losing the selection turns the size text back into a plain byte count.
    QCOMPARE(first.valueForKeyPath(QStringLiteral("properties.size")), Value(qint64(2048)));
    QVERIFY(f.view.fileImageView->pixmap().isNull());
}

void FilesInspectorTest::tagsGoOntoTheFileAndStay()
{
    InspectorFixture f(true);
    const QString path = f.makeFile(QStringLiteral("tagged.txt"), 1);
    const QString other = f.makeFile(QStringLiteral("other.txt"), 1);
    // The length 5 leaves out the terminating zero, which would otherwise become part of the tag.
    // The attribute has to exist before the entry is added, because the entry takes its tags from
    // the file then.
    QVERIFY(::setxattr(QFile::encodeName(path).constData(), "user.xdg.tags", "gamma", 5, 0) == 0);
    const Value entry = f.add(path);
    // This moves the selection to the other file, so that selecting the first entry below is a
    // real change.
    f.add(other);
    QCOMPARE(entry.valueForKeyPath(QStringLiteral("tags")).array()->toStringList(), QStringList{QStringLiteral("gamma")});

    f.setTags(entry, {QStringLiteral("gamma"), QStringLiteral("alpha"), QStringLiteral("beta")});
    f.list.setSelectionIndex(f.list.arrangedIndexOf(entry));
    // The name already on the file keeps its place and the new ones follow in the entry's order.
    QCOMPARE(attribute(path), QByteArray("gamma,alpha,beta"));
    // A name taken off the entry stays on the file.
    f.setTags(entry, {QStringLiteral("beta")});
    f.inspector->changePropertiesAction();
    QCOMPARE(attribute(path), QByteArray("gamma,alpha,beta"));
    QCOMPARE(attribute(other), QByteArray());
}

void FilesInspectorTest::tagFieldWritesAtOnceAndRefusesCommas()
{
    InspectorFixture f(true);
    const QString path = f.makeFile(QStringLiteral("doc.txt"), 1);
    const Value entry = f.add(path);
    // Split at the commas this gives "red", " green", an empty piece and "red ". Trimmed, without
    // the empty piece and the repeat, "red" and "green" remain.
    f.view.tagsField->setText(QStringLiteral("red, green,,red "));
    // setText does not raise this signal, so the test raises it as leaving the field would.
    emit f.view.tagsField->editingFinished();
    QCOMPARE(entry.valueForKeyPath(QStringLiteral("tags")).array()->toStringList(),
             (QStringList{QStringLiteral("red"), QStringLiteral("green")}));
    QCOMPARE(attribute(path), QByteArray("red,green"));

    // A name holding a comma (from a data file) would split in the attribute.
    f.setTags(entry, {QStringLiteral("a, b"), QStringLiteral("blue")});
    f.inspector->observeValueForKeyPath();
    QCOMPARE(attribute(path), QByteArray("red,green,blue"));
    // The view itself is not shown in this test, so isVisible would be false whatever the message
    // does. isVisibleTo asks only about the label within the view.
    QVERIFY(f.view.tagsMessage->isVisibleTo(&f.view));
    QVERIFY(f.view.tagsMessage->text().contains(QStringLiteral("comma")));
}

void FilesInspectorTest::refusedTagWriteIsToldOnce()
{
    InspectorFixture f;
    const QString path = f.makeFile(QStringLiteral("fat.txt"), 1);
    const Value entry = f.add(path);
    f.tags->refuse(path);
    f.setTags(entry, {QStringLiteral("x")});
    f.inspector->changePropertiesAction();
    f.inspector->changePropertiesAction();
    // The second action tries the write again, and refused attempts count too. Only the alert is
    // held back the second time.
    QCOMPARE(f.tags->writes(), 2);
    QCOMPARE(f.alerts.shown().size(), 1);
    QVERIFY(f.alerts.last().message.contains(QStringLiteral("fat.txt")));
}

void FilesInspectorTest::commandsNeedASelection()
{
    InspectorFixture f;
    f.inspector->revealFile();
    f.inspector->openFile();
    QCOMPARE(f.alerts.shown().size(), 2);
    QCOMPARE(f.alerts.last().title, QStringLiteral("Error!"));
    QCOMPARE(f.alerts.last().message, QStringLiteral("No file selected."));
    // With nothing selected, deleting beeps instead of adding a third alert, and the preview below
    // does nothing at all.
    f.inspector->deleteFile();
    QCOMPARE(f.alerts.beeps(), 1);
    f.inspector->quickLook();
    QVERIFY(!f.inspector->qlWindow());
    QVERIFY(f.workspace->opened().isEmpty() && f.workspace->revealed().isEmpty());
}

void FilesInspectorTest::commandsActOnTheSelectedEntry()
{
    InspectorFixture f;
    const QString path = f.makeFile(QStringLiteral("a.txt"), 1);
    f.add(path);
    f.inspector->revealFile();
    f.inspector->doubleAction();
    QCOMPARE(f.workspace->revealed(), QStringList{path});
    QCOMPARE(f.workspace->opened(), QStringList{path});

    // The answer is queued first, because deleteFile asks and acts on the reply within the same
    // call.
    f.alerts.answer(QStringLiteral("Cancel"));
    f.inspector->deleteFile();
    QCOMPARE(f.list.count(), 1);
    QCOMPARE(f.alerts.last().title, QStringLiteral("Remove file from list"));
    QCOMPARE(f.alerts.last().buttons, (QStringList{QStringLiteral("Remove"), QStringLiteral("Cancel")}));
    f.alerts.answer(QStringLiteral("Remove"));
    f.inspector->deleteFile();
    QCOMPARE(f.list.count(), 0);
    // The inspector's command takes the entry off the list and leaves the file alone, unlike the
    // shelf's remove, which deletes the file.
    QVERIFY(QFile::exists(path));
}

void FilesInspectorTest::previewOpensAndCloses()
{
    InspectorFixture f;
    const QString path = f.makeFile(QStringLiteral("read me.txt"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("hello preview");
    }
    f.add(path);
    f.inspector->quickLook(f.view.previewButton);
    PreviewWindow *window = f.inspector->qlWindow();
    QVERIFY(window && window->isVisible());
    QCOMPARE(window->windowTitle(), QStringLiteral("read me"));
    QCOMPARE(window->contentKind(), QStringLiteral("text"));
    // The same command closes an open preview. The window object must survive being closed, since
    // the pointer is used again below.
    f.inspector->quickLook(f.view.previewButton);
    QVERIFY(!window->isVisible());
}

void FilesInspectorTest::unreadablePreviewShowsDetails()
{
    InspectorFixture f;
    const QString path = f.makeFile(QStringLiteral("broken.png"), 300);
    f.add(path);
    f.inspector->quickLook();
    QCOMPARE(f.inspector->qlWindow()->contentKind(), QStringLiteral("details"));
    // A file gone by the time of the preview shows what is known of it.
    f.inspector->quickLook();
    // The call above closed the preview, so the next one opens it anew and has to cope with the
    // missing file.
    QFile::remove(path);
    f.inspector->quickLook();
    QCOMPARE(f.inspector->qlWindow()->contentKind(), QStringLiteral("details"));
}

// The generated moc source is included below because the class with Q_OBJECT is defined in this
// source file and not in a header.
QTEST_MAIN(FilesInspectorTest)
#include "tst_files_inspector.moc"

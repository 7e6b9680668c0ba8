// How long a selection change on a long file shelf takes. Every change reads
// every entry's file again (attributes, pictures, tags written back), so this
// runs on real files in a temporary folder: text files, small pictures and
// folders, each entry carrying two tags, through the desktop's own ports.
#include "Defaults.h"
#include "DNDArrayControllerFile.h"
#include "EntryInspectorView.h"
#include "File.h"
#include "FilesController.h"
#include "FilesPorts.h"
#include "FilesTableModel.h"
#include "ListController.h"
#include "ListSelectionSync.h"
#include "QtAlertPort.h"
#include "QtPanelPort.h"
#include "ZoruRirirTableViewFiles.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

using namespace vellumo;

namespace {

struct Shelf {
    QTemporaryDir dir;
    Defaults defaults{dir.filePath(QStringLiteral("prefs.plist"))};
    QtAlertPort alerts;
    QtPanelPort panels;
    ListController list;
    ZoruRirirTableViewFiles table;
    EntryInspectorView view;
    std::unique_ptr<DNDArrayControllerFile> shelf;
    std::unique_ptr<FilesController> inspector;

    explicit Shelf(int count)
    {
        list.setObjectFactory([] { return Value(File::make()); });
        list.setContent(ArrayObject::make());
        table.setModel(new FilesTableModel(&list, &table));
        new ListSelectionSync(&list, table.selectionModel(), &table);
        const FilesPorts ports = FilesPorts::desktop(alerts, panels);
        shelf = std::make_unique<DNDArrayControllerFile>(&list, &table, defaults, ports);
        shelf->awakeFromNib();
        QImage picture(400, 300, QImage::Format_RGB32);
        picture.fill(Qt::darkCyan);
        for (int i = 0; i < count; ++i) {
            QString path;
            if (i % 10 == 0) {
                path = dir.filePath(QStringLiteral("picture %1.png").arg(i));
                picture.save(path);
            } else if (i % 10 == 1) {
                path = dir.filePath(QStringLiteral("folder %1").arg(i));
                QDir().mkpath(path);
            } else {
                path = dir.filePath(QStringLiteral("notes %1.txt").arg(i));
                QFile file(path);
                file.open(QIODevice::WriteOnly);
                file.write(QByteArray(100 + i, 'x'));
            }
            const Value entry = list.newObject();
            shelf->fillEntry(entry, path);
            entry.objectAs<File>()->setTags(
                ArrayObject::fromStrings({QStringLiteral("project"), QStringLiteral("tag %1").arg(i % 7)}));
            list.addObject(entry);
        }
        inspector = std::make_unique<FilesController>(&list, &table, &view, ports);
        inspector->awakeFromNib();
        table.resize(600, 400);
        table.show();
        view.show();
        QCoreApplication::processEvents();
    }
};

// The change itself: refresh of every entry and the inspector showing the entry.
void SelectionChange(benchmark::State &state)
{
    Shelf shelf(int(state.range(0)));
    shelf.list.setSelectionIndex(0); // the first change writes the tags and makes the pictures
    qsizetype row = 1;
    for (auto _ : state) {
        shelf.list.setSelectionIndex(row);
        row = row == 1 ? 2 : 1;
    }
    state.SetLabel("pictures cached");
}

// The same with the frame that follows: the table and the inspector drawn again.
void SelectionChangeAndFrame(benchmark::State &state)
{
    Shelf shelf(int(state.range(0)));
    shelf.list.setSelectionIndex(0);
    qsizetype row = 1;
    for (auto _ : state) {
        shelf.list.setSelectionIndex(row);
        QCoreApplication::processEvents();
        row = row == 1 ? 2 : 1;
    }
}

// The first change after start-up, when no picture is cached yet.
void FirstSelectionChange(benchmark::State &state)
{
    Shelf shelf(int(state.range(0)));
    qsizetype row = 0;
    for (auto _ : state) {
        state.PauseTiming();
        shelf.inspector->pictures().clear();
        state.ResumeTiming();
        shelf.list.setSelectionIndex(row);
        row = row == 0 ? 1 : 0;
    }
}

} // namespace

BENCHMARK(SelectionChange)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(SelectionChangeAndFrame)->Arg(1000)->Unit(benchmark::kMillisecond);
BENCHMARK(FirstSelectionChange)->Arg(1000)->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

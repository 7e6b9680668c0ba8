// What the library does on the main thread while the user waits: the tag
// completions asked for at every keystroke in a tag field, over the large
// library, and moving a dragged row in a long list.
#include "DNDArrayController.h"
#include "LargeLibrary.h"
#include "ListController.h"
#include "TagTokenFieldDelegate.h"

#include <QApplication>

#include <benchmark/benchmark.h>

using namespace vellumo;

namespace {

struct Lists {
    ListController recents, files, groups, items;

    explicit Lists(const bench::LargeLibrary &library)
    {
        recents.setContent(library.recents);
        files.setContent(library.files);
        groups.setContent(library.archives);
        items.setContent(library.archives->at(0).valueForKeyPath(QStringLiteral("emails")).array());
    }
};

const bench::LargeLibrary &largeLibrary()
{
    static const bench::LargeLibrary library = bench::buildLargeLibrary();
    return library;
}

void CompletionsPerKeystroke(benchmark::State &state)
{
    Lists lists(largeLibrary());
    TagTokenFieldDelegate tags(&lists.recents, &lists.files, &lists.items);
    const QString typed = QStringLiteral("w");
    for (auto _ : state)
        benchmark::DoNotOptimize(tags.completionsForSubstring(nullptr, typed, 0));
    state.counters["tags"] = double(tags.allTags().size());
    state.counters["records"] = double(lists.recents.count() + lists.files.count() + lists.items.count());
}
BENCHMARK(CompletionsPerKeystroke)->Unit(benchmark::kMicrosecond);

// The first row dragged below the last and back, in a list of state.range(0) rows.
void MoveDraggedRow(benchmark::State &state)
{
    ListController list;
    auto content = ArrayObject::make();
    for (int i = 0; i < state.range(0); ++i)
        content->append(largeLibrary().files->at(i % largeLibrary().files->size()));
    list.setContent(content);
    DNDArrayController drag(&list, nullptr);
    const qsizetype count = list.count();
    for (auto _ : state) {
        drag.moveObjectsInArrangedObjectsFromIndexes(IndexSet({0}), count);
        drag.moveObjectsInArrangedObjectsFromIndexes(IndexSet({count - 1}), 0);
    }
}
BENCHMARK(MoveDraggedRow)->Arg(1000)->Arg(10000)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

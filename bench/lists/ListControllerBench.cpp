// How long the list controllers take on long lists: re-sorting the clippings by
// date with a selection to keep, filtering them as a search is typed, clearing
// the shown ones, and a table model following a rearrangement.
#include "ListController.h"
#include "ListTableModel.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

using namespace vellumo;

namespace {

// Answers one key, "properties", with the wrapped dictionary, so that key paths such as
// properties.date resolve through it. Asking for another key gives an empty Value.
class Record final : public Object {
public:
    explicit Record(DictionaryRef properties) : properties(std::move(properties)) {}
    QString className() const override { return QStringLiteral("Mailbox"); }
    Value valueForKey(const QString &key) const override
    {
        return key == QLatin1String("properties") ? Value(properties) : Value();
    }
    DictionaryRef properties;
};

ArrayRef clippings(int n)
{
    auto list = ArrayObject::make();
    const QDateTime start(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
    for (int i = 0; i < n; ++i) {
        // Dates out of order, titles with shared prefixes, as a real history has.
        const int shuffled = int((qint64(i) * 7919) % n);
        // 7919 shares no factor with 1000 or 10000, so at those sizes each number from 0 to n - 1
        // comes up exactly once: for 1000 the run starts 0, 919, 838. The dates are therefore
        // distinct, one minute apart once sorted.
        list->append(Value(std::make_shared<Record>(DictionaryObject::make({
            {QStringLiteral("title"), QStringLiteral("Clipping number %1 about something").arg(shuffled)},
            {QStringLiteral("date"), start.addSecs(shuffled * 60)},
        }))));
    }
    return list;
}

void RearrangeByDate(benchmark::State &state)
{
    ListController c;
    c.setContent(clippings(int(state.range(0))));
    c.setSelectionIndex(state.range(0) / 2);
    bool descending = false;
    for (auto _ : state) {
        // The direction flips on each pass. With the same descriptors twice running, the list
        // would already be in order and there would be nothing to move.
        c.setSortDescriptors({{QStringLiteral("properties.date"), descending}});
        descending = !descending;
    }
    // Pairs the time with the list size, which Complexity() below needs to fit a growth curve.
    state.SetComplexityN(state.range(0));
}
BENCHMARK(RearrangeByDate)->Arg(1000)->Arg(10000)->Complexity();

void RearrangeByTitle(benchmark::State &state)
{
    ListController c;
    c.setContent(clippings(int(state.range(0))));
    bool descending = false;
    for (auto _ : state) {
        c.setSortDescriptors({{QStringLiteral("properties.title"), descending}});
        descending = !descending;
    }
}
BENCHMARK(RearrangeByTitle)->Arg(1000)->Arg(10000);

void FilterAsTyped(benchmark::State &state)
{
    ListController c;
    c.setContent(clippings(int(state.range(0))));
    c.setSortDescriptors({{QStringLiteral("properties.date"), false}});
    const QStringList typed{QStringLiteral("1"), QStringLiteral("12"), QStringLiteral("123"), QString()};
    qsizetype k = 0;
    for (auto _ : state) {
        // Cycles through four steps. With 1000 records, 271 titles contain "1", 20 contain "12"
        // and one contains "123"; the empty string then shows all of them again. The reported time
        // is an average over these steps.
        const QString text = typed.at(k++ % typed.size());
        // The text is captured by value, so the predicate does not depend on this pass's local
        // variable.
        c.setFilterPredicate(text.isEmpty() ? ListController::Predicate() : [text](const Value &v) {
            return v.valueForKeyPath(QStringLiteral("properties.title")).text().contains(text, Qt::CaseInsensitive);
        });
    }
}
BENCHMARK(FilterAsTyped)->Arg(1000)->Arg(10000);

void ClearAllShown(benchmark::State &state)
{
    for (auto _ : state) {
        // Removal empties the list, so each pass needs a freshly filled controller, and filling it
        // is kept off the clock.
        state.PauseTiming();
        ListController c;
        c.setContent(clippings(int(state.range(0))));
        IndexSet all;
        for (qsizetype i = 0; i < c.count(); ++i)
            all.add(i);
        state.ResumeTiming();
        c.removeObjectsAtArrangedIndexes(all);
    }
}
BENCHMARK(ClearAllShown)->Arg(1000)->Arg(10000);

void ModelFollowsRearrangement(benchmark::State &state)
{
    ListController c;
    c.setContent(clippings(int(state.range(0))));
    // The model is given a pointer to c, so c is declared first and destroyed last.
    ListTableModel model(&c, {{QStringLiteral("Clipping"), QStringLiteral("properties.title"), {}, false},
                              {QStringLiteral("Date"), QStringLiteral("properties.date"), {}, false}});
    bool descending = false;
    for (auto _ : state) {
        c.setSortDescriptors({{QStringLiteral("properties.date"), descending}});
        descending = !descending;
        // A screenful of rows drawn after the change.
        for (int row = 0; row < 40; ++row)
            benchmark::DoNotOptimize(model.data(model.index(row, 0)));
    }
}
BENCHMARK(ModelFollowsRearrangement)->Arg(10000);

} // namespace

int main(int argc, char **argv)
{
    // Must come before the application object, whose constructor picks the platform plugin.
    // Offscreen needs no display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

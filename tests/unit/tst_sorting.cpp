// The sort orders against the plain algorithms they must reproduce, equal
// keys included.
#include "services/keys.h"
#include "services/sorting.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <numeric>

using namespace zem;

namespace {

// The Shell sort as written down, comparing folded texts.
std::vector<int> plainShellSort(const QStringList &keys)
{
    std::vector<int> a(static_cast<size_t>(keys.size()));
    std::iota(a.begin(), a.end(), 0);
    // With fewer than two keys the identity order is already sorted.
    const int last = int(a.size()) - 1;
    if (last < 1)
        return a;
    // Gaps follow 1, 4, 13, 40 and so on: the loop overshoots to the first gap above last, and the
    // do loop divides by 3 before first use. For 7 keys last is 6, gap reaches 13, and passes run
    // with 4, then 1.
    int gap = 1;
    while (gap <= last)
        gap = 3 * gap + 1;
    do {
        gap /= 3;
        for (int i = gap; i <= last; ++i) {
            const int v = a[size_t(i)];
            int j = i;
            // Strict > leaves equal keys in place within one pass, but earlier passes with larger
            // gaps can already have swapped them.
            while (j >= gap && foldKey(keys[a[size_t(j - gap)]]) > foldKey(keys[v])) {
                a[size_t(j)] = a[size_t(j - gap)];
                j -= gap;
            }
            a[size_t(j)] = v;
        }
    } while (gap > 1);
    return a;
}

// The selection sort as written down.
std::vector<int> plainSelectionSort(const std::vector<double> &keys, bool descending)
{
    std::vector<int> a(keys.size());
    std::iota(a.begin(), a.end(), 0);
    // Each step finds the best remaining key and swaps it to position i, so the swap can carry an
    // equal key past its twin and the order is not stable.
    for (size_t i = 0; i + 1 < a.size(); ++i) {
        size_t best = i;
        for (size_t j = i + 1; j < a.size(); ++j) {
            const double kj = keys[size_t(a[j])], kb = keys[size_t(a[best])];
            // Strict comparison keeps the first of equal best keys.
            if (descending ? kj > kb : kj < kb)
                best = j;
        }
        std::swap(a[i], a[best]);
    }
    return a;
}

} // namespace

class TestSorting : public QObject {
    Q_OBJECT
private slots:
    void shellSortKnownCases_data();
    void shellSortKnownCases();
    void shellSortMatchesPlain();
    void selectionKnownCases();
    void selectionMatchesPlain();
};

void TestSorting::shellSortKnownCases_data()
{
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QStringList>("sorted");
    QTest::newRow("empty") << QStringList() << QStringList();
    QTest::newRow("one") << QStringList{"x"} << QStringList{"x"};
    QTest::newRow("case ignored, gap 1 only: stable")
        << QStringList{"b", "B", "a", "A"} << QStringList{"a", "A", "b", "B"};
    // With the gap 4 equal keys change places.
    QTest::newRow("gap 4 moves ties")
        << QStringList{"B", "b", "a", "c", "A", "C", "b"} << QStringList{"A", "a", "b", "B", "b", "c", "C"};
    // Full-width and half-width letters fold to the same key and keep their order at gap 1.
    QTest::newRow("width ignored") << QStringList{"ｂ", "Ａ", "a", "B"} << QStringList{"Ａ", "a", "ｂ", "B"};
}

void TestSorting::shellSortKnownCases()
{
    QFETCH(QStringList, keys);
    QFETCH(QStringList, sorted);
    QStringList got;
    for (int k : textOrder(keys))
        got << keys[k];
    QCOMPARE(got, sorted);
}

void TestSorting::shellSortMatchesPlain()
{
    // A fixed seed makes every run test the same key lists.
    QRandomGenerator random(42);
    for (int round = 0; round < 200; ++round) {
        const int n = int(random.bounded(1, 120));
        QStringList keys;
        for (int i = 0; i < n; ++i) {
            // Few distinct keys in both cases, so that ties are everywhere.
            QString k(QChar(u'a' + random.bounded(4)));
            if (random.bounded(2))
                k = k.toUpper();
            // Adding a suffix of 1 or 2 widens the key set while keeping ties frequent.
            keys << k + QString::number(i % 3 == 0 ? 1 : 2);
        }
        QCOMPARE(textOrder(keys), plainShellSort(keys));
    }
}

void TestSorting::selectionKnownCases()
{
    // 2, 2.0, 1: the 1 changes place with the first 2, so the 2s are reversed.
    QCOMPARE(selectionOrder({2, 2, 1}, false), std::vector<int>({2, 1, 0}));
    // Descending trace: the 2 at index 2 swaps with index 0, then the 1 at index 1 stays, giving
    // 2, 1, 0.
    QCOMPARE(selectionOrder({1, 1, 2}, true), std::vector<int>({2, 1, 0}));
    QCOMPARE(selectionOrder({}, false), std::vector<int>());
    QCOMPARE(selectionOrder({5}, true), std::vector<int>({0}));
}

void TestSorting::selectionMatchesPlain()
{
    QRandomGenerator random(7);
    for (int round = 0; round < 300; ++round) {
        const int n = int(random.bounded(0, 150));
        std::vector<double> keys;
        for (int i = 0; i < n; ++i)
            keys.push_back(double(random.bounded(6)) - 2.5);
        for (bool descending : {false, true})
            QCOMPARE(selectionOrder(keys, descending), plainSelectionSort(keys, descending));
    }
}

QTEST_GUILESS_MAIN(TestSorting)
#include "tst_sorting.moc"

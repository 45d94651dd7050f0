#include "sorting.h"

#include "keys.h"

#include <algorithm>
#include <numeric>

namespace zem {

std::vector<int> denseRanks(const QStringList &keys)
{
    const int n = int(keys.size());
    std::vector<int> byKey(static_cast<size_t>(n));
    std::iota(byKey.begin(), byKey.end(), 0);
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) { return keys[a] < keys[b]; });
    std::vector<int> ranks(static_cast<size_t>(n));
    int rank = 0;
    for (int k = 0; k < n; ++k) {
        if (k > 0 && keys[byKey[size_t(k - 1)]] != keys[byKey[size_t(k)]])
            ++rank;
        ranks[size_t(byKey[size_t(k)])] = rank;
    }
    return ranks;
}

std::vector<int> shellSortOrder(const std::vector<int> &ranks)
{
    struct Element {
        int rank;
        int index;
    };
    const int n = int(ranks.size());
    std::vector<Element> a(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        a[size_t(i)] = {ranks[size_t(i)], i};
    const int last = n - 1;
    if (last >= 1) {
        int gap = 1;
        while (gap <= last)
            gap = 3 * gap + 1;
        do {
            gap /= 3;
            for (int i = gap; i <= last; ++i) {
                const Element v = a[size_t(i)];
                int j = i;
                while (j >= gap && a[size_t(j - gap)].rank > v.rank) {
                    a[size_t(j)] = a[size_t(j - gap)];
                    j -= gap;
                }
                a[size_t(j)] = v;
            }
        } while (gap > 1);
    }
    std::vector<int> order(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        order[size_t(i)] = a[size_t(i)].index;
    return order;
}

std::vector<int> textOrder(const QStringList &keys)
{
    QStringList folded;
    folded.reserve(keys.size());
    for (const QString &k : keys)
        folded << foldKey(k);
    return shellSortOrder(denseRanks(folded));
}

std::vector<int> selectionOrder(const std::vector<double> &keys, bool descending)
{
    // Each step takes the leftmost of the smallest keys left and sends the
    // key it displaces to the place it came from. Smaller keys all precede
    // a key, so the displaced one is always larger, and the members of one
    // group of equal keys are taken in the order of the positions they hold
    // when their group's turn comes; nothing else decides their order.
    const int n = int(keys.size());
    std::vector<int> at(static_cast<size_t>(n)); // the key standing at each position
    std::iota(at.begin(), at.end(), 0);
    std::vector<int> position = at; // where each key stands
    std::vector<int> byKey = at;
    std::sort(byKey.begin(), byKey.end(), [&](int a, int b) {
        return descending ? keys[size_t(a)] > keys[size_t(b)] : keys[size_t(a)] < keys[size_t(b)];
    });
    std::vector<int> places;
    int next = 0;
    for (size_t start = 0; start < byKey.size();) {
        size_t end = start + 1;
        while (end < byKey.size() && keys[size_t(byKey[end])] == keys[size_t(byKey[start])])
            ++end;
        places.clear();
        for (size_t k = start; k < end; ++k)
            places.push_back(position[size_t(byKey[k])]);
        std::sort(places.begin(), places.end());
        for (const int p : places) {
            const int taken = at[size_t(p)];
            const int displaced = at[size_t(next)];
            at[size_t(next)] = taken;
            position[size_t(taken)] = next;
            at[size_t(p)] = displaced;
            position[size_t(displaced)] = p;
            ++next;
        }
        start = end;
    }
    return at;
}

} // namespace zem

#include "sorting.h"

#include "keys.h"

#include <QHash>

#include <deque>

#include <algorithm>
#include <numeric>

namespace zem {

std::vector<int> denseRanks(const std::vector<QStringView> &keys)
{
    // Equal keys are gathered first, so that only the distinct ones are
    // sorted; lists of few values repeated many times are common.
    const int n = int(keys.size());
    QHash<QStringView, int> ids;
    ids.reserve(std::min(n, 1 << 20));
    std::vector<int> idOf(static_cast<size_t>(n));
    std::vector<int> firstOfId;
    for (int i = 0; i < n; ++i) {
        int &slot = ids[keys[size_t(i)]]; // the id plus 1; 0 for a new key
        if (slot == 0) {
            firstOfId.push_back(i);
            slot = int(firstOfId.size());
        }
        idOf[size_t(i)] = slot - 1;
    }
    // The first four code units, packed, decide most comparisons without
    // visiting the texts themselves.
    struct Key {
        quint64 prefix;
        int id;
    };
    std::vector<Key> distinct(firstOfId.size());
    for (size_t id = 0; id < firstOfId.size(); ++id) {
        const QStringView k = keys[size_t(firstOfId[id])];
        quint64 prefix = 0;
        for (int c = 0; c < 4; ++c)
            prefix = (prefix << 16) | (c < k.size() ? k[c].unicode() : 0u);
        distinct[id] = {prefix, int(id)};
    }
    std::sort(distinct.begin(), distinct.end(), [&](const Key &a, const Key &b) {
        if (a.prefix != b.prefix)
            return a.prefix < b.prefix;
        return keys[size_t(firstOfId[size_t(a.id)])] < keys[size_t(firstOfId[size_t(b.id)])];
    });
    std::vector<int> rankOfId(distinct.size());
    for (size_t r = 0; r < distinct.size(); ++r)
        rankOfId[size_t(distinct[r].id)] = int(r);
    std::vector<int> ranks(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        ranks[size_t(i)] = rankOfId[size_t(idOf[size_t(i)])];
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

std::vector<int> textOrder(const std::vector<QStringView> &keys)
{
    std::deque<QString> folds; // the folded keys that differ from their key
    std::vector<QStringView> folded;
    folded.reserve(keys.size());
    for (const QStringView k : keys) {
        // Most keys fold to themselves; those are compared where they are.
        const bool plain = std::all_of(
            k.cbegin(), k.cend(), [](QChar c) { return c.unicode() < 0x80 && !(c >= u'A' && c <= u'Z'); });
        if (plain) {
            folded.push_back(k);
        } else {
            folds.push_back(foldKey(k));
            folded.push_back(folds.back());
        }
    }
    return shellSortOrder(denseRanks(folded));
}

std::vector<int> textOrder(const QStringList &keys)
{
    return textOrder(std::vector<QStringView>(keys.cbegin(), keys.cend()));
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
    struct Key {
        double key;
        int index;
    };
    std::vector<Key> byKey(static_cast<size_t>(n));
    for (int i = 0; i < n; ++i)
        byKey[size_t(i)] = {descending ? -keys[size_t(i)] : keys[size_t(i)], i};
    std::sort(byKey.begin(), byKey.end(), [](const Key &a, const Key &b) { return a.key < b.key; });
    std::vector<int> places;
    int next = 0;
    for (size_t start = 0; start < byKey.size();) {
        size_t end = start + 1;
        while (end < byKey.size() && byKey[end].key == byKey[start].key)
            ++end;
        places.clear();
        for (size_t k = start; k < end; ++k)
            places.push_back(position[size_t(byKey[k].index)]);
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

#pragma once
// The orders of the sort command. Each routine returns the permutation: entry
// k of the result is the index of the key that ends up at position k. The
// order of equal keys is the one the language has always produced, so the
// routines reproduce the original algorithms' results, not merely a sorted
// order, in O(n log n) time for the comparisons.
#include <QStringList>

#include <vector>

namespace zem {

// Dense ranks (0 = smallest) of [keys] in code-unit order; equal keys share a rank.
std::vector<int> denseRanks(const std::vector<QStringView> &keys);

// The Shell sort of the language (gaps 1, 4, 13, 40 ..., starting with the
// largest gap not above the last index; strict comparison, so an element
// moves only past larger ones) applied to [ranks]. The comparisons are of
// integers; the passes themselves take about n^1.25 steps.
std::vector<int> shellSortOrder(const std::vector<int> &ranks);

// Text order: [keys] compared without regard to letter case and width, by the
// Shell sort above.
std::vector<int> textOrder(const std::vector<QStringView> &keys);
std::vector<int> textOrder(const QStringList &keys);

// The selection sort of the language: for each position from the first, the
// earliest smallest (with [descending], largest) of the remaining keys is
// exchanged into it. Done in O(n log n) by taking each group of equal keys in
// the order of the places its members hold when the group's turn comes. The
// keys are numbers (no NaN).
std::vector<int> selectionOrder(const std::vector<double> &keys, bool descending);

} // namespace zem

#pragma once
// What every transfer of the language shares: the progress procedure, the
// console's progress line, cancellation (中止 ダウンロード, the stop flag) and
// the reports of failures.
#include "services/transfer.h"

namespace zem {

// The hourglass pointer over every window while a transfer runs; the
// pointer the program had comes back at the end.
class TransferCursor {
public:
    TransferCursor();
    ~TransferCursor();
    TransferCursor(const TransferCursor &) = delete;
    TransferCursor &operator=(const TransferCursor &) = delete;

private:
    int m_old = 0;
};

// A progress callback for a transfer: calls the progress procedure (at most
// once per percent), lets window events run (at most every 50 ms, so that a
// button can cancel), prints a progress line on standard error in console
// mode once the transfer has taken a second, and cancels when the run stops
// or 中止 ダウンロード was given. [label] heads the console line.
transfer::Progress transferProgress(const QString &label);
// Ends the console line transferProgress may have started and clears the
// cancel flag.
void endTransfer();
// Reports [result] of a transfer from [address] by the error table (801,
// 802, 803, 999); nothing for success or cancellation. Credentials never
// appear in a report.
void reportTransfer(const transfer::Result &result, const QString &address);

} // namespace zem

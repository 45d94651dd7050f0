#pragma once
// The components the run time makes itself for the initial rows of the
// component table (ＣＰＵ, メモリ, ファイル情報, バイナリ操作, マウスカーソル).
#include "components.h"

namespace zem::objects {

enum class Builtin {
    None,        // not ours: a plug-in
    Made,        // made here
    WindowsOnly, // a component only Windows has (spreadsheet, word processor, DirectX …)
    NotYet,      // ours, not built yet
};

Builtin builtinKind(const QString &classId);
std::unique_ptr<Component> makeBuiltin(const QString &classId);

} // namespace zem::objects

// Asking the user and the constant texts: 応答, 質問, 入力, 改行, タブ.
#include "handlers.h"

#include "core/arguments.h"
#include "core/runtime.h"
#include "core/ui.h"
#include "core/values.h"
#include "services/brackets.h"
#include "services/numbers.h"

namespace zem::functions {
namespace {

constexpr int kStyleWords = 201; // 情報=64, 警告=48, はいといいえ=4 ...

} // namespace

QString answer(const QString &, const Entry &)
{
    // それ holds the mark character while it stands for an object.
    const QString &sore = rt().sore;
    // Only a one-character それ equal to kMark reads as オブジェクト; any other value is returned as it
    // is.
    if (sore.size() == 1 && sore[0] == kMark)
        return QStringLiteral("オブジェクト");
    return sore;
}

QString question(const QString &args, const Entry &)
{
    QString messageText, styleText, titleText;
    bindArguments(args, Binding::Raw, {messageText, styleText, titleText});
    Runtime &r = rt();
    // An empty title piece takes the run time's title and is never evaluated.
    const QString title = titleText.isEmpty() ? r.title : evaluate(titleText);
    const QString message = evaluate(messageText);
    // A style that does not fit in 32 bits, or a missing ui, gives empty text; otherwise the
    // number that messageBox returns becomes the result.
    const std::optional<int32_t> style = checkedInt32(toNumber(evaluateWithTable(kStyleWords, styleText)));
    if (!style || !r.ui)
        return QString();
    return QString::number(r.ui->messageBox(message, title, *style));
}

QString input(const QString &args, const Entry &)
{
    QString prompt, initial, title;
    bindArguments(args, Binding::Evaluated, {prompt, initial, title});
    Runtime &r = rt();
    if (!r.ui)
        return QString();
    // When inputBox gives no value, the result is empty text.
    return r.ui->inputBox(prompt, title.isEmpty() ? r.title : title, initial).value_or(QString());
}

QString lineBreak(const QString &, const Entry &)
{
    return QStringLiteral("\r\n");
}

QString tab(const QString &, const Entry &)
{
    return QStringLiteral("\t");
}

} // namespace zem::functions

// ＭＣＩ情報取得: the answer of a media command string.
#include "handlers.h"

#include "core/errors.h"
#include "core/values.h"
#include "media/mci.h"

namespace zem::functions {

QString mediaQuery(const QString &args, const Entry &)
{
    const media::MciAnswer a = media::mciCommand(evaluate(args));
    if (!a.ok) {
        reportError(Err::MciFailed, Icon::Critical, a.error);
        return QString();
    }
    return a.reply;
}

} // namespace zem::functions

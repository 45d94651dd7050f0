#pragma once
// Printing and browser pages, which the objects layer provides; the commands
// 印刷, 中止 and 戻 reach them here. Null until the objects layer starts.
#include <QString>

namespace zem {

class PageHooks {
public:
    virtual ~PageHooks() = default;
    // 印刷 with its を-argument, へ-argument and verb phrase.
    virtual void print(const QString &object, const QString &target, const QString &verb) = 0;
    // 中止 印刷: the document in progress is thrown away.
    virtual void abortPrinting() = 0;
    // 中止 of a browser: its loading stops. False when [reference] names none.
    virtual bool stopBrowser(const QString &reference) = 0;
    // 戻 of a browser: back one page. False when [object] is none.
    virtual bool browserBack(quint64 object) = 0;
};

inline PageHooks *pageHooks = nullptr;

} // namespace zem

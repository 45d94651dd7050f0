// The drawing settings of windows and picture boxes, kept by their surface.
#include "propertytable.h"
#include "surface.h"

#include "services/textroutines.h"

namespace zem::objects {

namespace {

// When the object has no surface, one shared static DrawSettings takes the reads and writes, so
// getters and setters never touch a null surface.
DrawSettings &settingsOf(PropertyTarget &t)
{
    // Only windows and picture boxes have these rows, and both have a surface.
    static DrawSettings none;
    Surface *s = Surface::of(&t.object);
    return s ? s->settings() : none;
}

} // namespace

PropertyRow drawModeRow()
{
    return {u"描画モード", [](PropertyTarget &t) { return QString::number(settingsOf(t).drawMode); },
            [](PropertyTarget &t) {
                // Modes beyond 1-16 leave it, as the platform refused them.
                if (t.whole() >= 1 && t.whole() <= 16)
                    settingsOf(t).drawMode = t.whole();
            }};
}

PropertyRow drawStyleRow()
{
    return {u"描画スタイル",
            [](PropertyTarget &t) { return optionName(settingsOf(t).drawStyle, lineStyleWords()); },
            [](PropertyTarget &t) {
                // Words outside lineStyleWords, or an index beyond 6, leave the style as it was;
                // the fill style row below does the same beyond 7.
                const int i = wordIndex(t.request, lineStyleWords());
                if (i >= 0 && i <= 6)
                    settingsOf(t).drawStyle = i;
            }};
}

PropertyRow fillStyleRow()
{
    return {u"塗りつぶしスタイル",
            [](PropertyTarget &t) { return optionName(settingsOf(t).fillStyle, fillStyleWords()); },
            [](PropertyTarget &t) {
                const int i = wordIndex(t.request, fillStyleWords());
                if (i >= 0 && i <= 7)
                    settingsOf(t).fillStyle = i;
            }};
}

PropertyRow scaleRow()
{
    return {u"座標", [](PropertyTarget &t) { return optionName(settingsOf(t).scale, scaleWords()); },
            [](PropertyTarget &t) {
                // Unlike the style rows, the value must equal one of scaleWords exactly; its index
                // becomes the scale.
                const int i = int(scaleWords().indexOf(t.value()));
                if (i >= 0) // other values leave it
                    settingsOf(t).scale = i;
            }};
}

PropertyRow persistentRow(std::u16string_view names)
{
    return {names, [](PropertyTarget &t) { return truthText(settingsOf(t).persistent); },
            [](PropertyTarget &t) { settingsOf(t).persistent = t.on(); }};
}

// False for objects other than windows and picture boxes, leaving the colour to other handlers;
// otherwise reads into get and writes from set, and either may be null.
bool drawingFillColor(PropertyTarget &t, QString *get, const QColor *set)
{
    if (t.object.type != Type::Window && t.object.type != Type::Picture)
        return false;
    DrawSettings &s = settingsOf(t);
    if (get)
        *get = colorText(s.fillColor);
    if (set)
        s.fillColor = *set;
    return true;
}

} // namespace zem::objects

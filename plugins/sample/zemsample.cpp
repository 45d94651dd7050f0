// A sample plug-in: "ZemSample.Square", a coloured square. As a component
// (利用) it answers the properties 色, 大きさ, クリック数 and オブジェクト名,
// the function 面積（N）, and the command クリック, which raises the event
// クリック; as a control it paints the square and turns a mouse click into
// the same event. It uses nothing but the C interface of zem_plugin.h.
#include "zem_plugin.h"

#include <cstdlib>
#include <cstring>
#include <string>

namespace {

int g_creates = 0;

struct Square {
    const ZemHostApi *host;
    unsigned colour = 0xFFFF0000; // ARGB
    int size = 32;
    int clicks = 0;
    std::string name;
};

char *copy(const std::string &text)
{
    char *out = static_cast<char *>(std::malloc(text.size() + 1));
    if (out)
        std::memcpy(out, text.c_str(), text.size() + 1);
    return out;
}

bool is(const char *a, const char *b)
{
    return std::strcmp(a, b) == 0;
}

void click(Square *s)
{
    ++s->clicks;
    s->host->raise_event(s->host->host, s, "クリック");
}

void *create(const char *className, const ZemHostApi *host)
{
    if (!is(className, "ZemSample.Square"))
        return nullptr;
    ++g_creates;
    auto *s = new Square;
    s->host = host;
    return s;
}

void destroy(void *object)
{
    delete static_cast<Square *>(object);
}

int setData(void *object, const char *name, const char *, double number, const char *plain, char **message)
{
    auto *s = static_cast<Square *>(object);
    if (is(name, "オブジェクト名")) {
        s->name = plain;
    } else if (is(name, "色")) {
        // The language's colours are 0xBBGGRR.
        const unsigned bgr = unsigned(number);
        s->colour = 0xFF000000u | ((bgr & 0xFF) << 16) | (bgr & 0xFF00) | ((bgr >> 16) & 0xFF);
    } else if (is(name, "大きさ")) {
        if (number < 1 || number > 1000) {
            *message = copy("大きさは1から1000までです。");
            return ZEM_FAILED;
        }
        s->size = int(number);
    } else {
        return ZEM_NOT_MINE;
    }
    return ZEM_HANDLED;
}

int getData(void *object, const char *name, char **value)
{
    auto *s = static_cast<Square *>(object);
    if (is(name, "オブジェクト名"))
        *value = copy(s->name);
    else if (is(name, "色"))
        *value = copy(
            std::to_string(((s->colour & 0xFF) << 16) | (s->colour & 0xFF00) | ((s->colour >> 16) & 0xFF)));
    else if (is(name, "大きさ"))
        *value = copy(std::to_string(s->size));
    else if (is(name, "クリック数"))
        *value = copy(std::to_string(s->clicks));
    else
        return ZEM_NOT_MINE;
    return ZEM_HANDLED;
}

int runCmd(void *object, const char *verb, const char *, char **)
{
    if (!is(verb, "クリック"))
        return ZEM_NOT_MINE;
    click(static_cast<Square *>(object));
    return ZEM_HANDLED;
}

int runFunc(void *, const char *name, const char *arguments, char **value)
{
    if (!is(name, "面積"))
        return ZEM_NOT_MINE;
    const long n = std::strtol(arguments, nullptr, 10);
    *value = copy(std::to_string(n * n));
    return ZEM_HANDLED;
}

int paint(void *object, unsigned *pixels, int width, int height, int stride)
{
    auto *s = static_cast<Square *>(object);
    for (int y = 0; y < height && y < s->size; ++y)
        for (int x = 0; x < width && x < s->size; ++x)
            pixels[y * stride + x] = s->colour;
    return 1;
}

int onEvent(void *object, const ZemEvent *event)
{
    if (event->type != ZEM_EVENT_CLICK)
        return 0;
    click(static_cast<Square *>(object));
    return 1;
}

void freeStr(char *text)
{
    std::free(text);
}

const ZemPluginTable kTable = {
    ZEM_PLUGIN_ABI, ZEM_KIND_LIBRARY | ZEM_KIND_CONTROL | ZEM_KIND_MESSAGES,
    create,         destroy,
    setData,        getData,
    runCmd,         runFunc,
    nullptr,        paint,
    onEvent,        freeStr,
};

// Tells a test whether the library was ever loaded: loading runs this.
__attribute__((constructor)) void markLoaded()
{
    setenv("ZEM_SAMPLE_PLUGIN_LOADED", "1", 1);
}

} // namespace

extern "C" {

__attribute__((visibility("default"))) const ZemPluginTable *zem_plugin_entry(int abi)
{
    return abi == ZEM_PLUGIN_ABI ? &kTable : nullptr;
}

// How many objects were made (for tests).
__attribute__((visibility("default"))) int zem_sample_creates()
{
    return g_creates;
}
}

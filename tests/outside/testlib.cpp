// Functions with known effects for the outside-call tests: each writes
// through its arguments in a way a test can see.
#include <cstring>

extern "C" {

struct Record {
    int id;
    char name[8];
    double ratio;
    float scale;
    short delta;
};

struct Outer {
    int tag;
    Record *inner;
};

int zt_echo(int n)
{
    return n;
}

int zt_store_five(int *p)
{
    *p = 5;
    return 1;
}

// Ends the text after its first character.
int zt_cut_text(char *s)
{
    if (s[0])
        s[1] = 0;
    return int(std::strlen(s));
}

// Writes far more than the program's text: the run time's buffer must hold it.
int zt_write_long(char *s)
{
    std::memset(s, 'x', 4000);
    s[4000] = 0;
    return 4000;
}

int zt_wide_upper(char16_t *s)
{
    int n = 0;
    for (; s[n]; ++n)
        if (s[n] >= u'a' && s[n] <= u'z')
            s[n] = char16_t(s[n] - 32);
    return n;
}

int zt_sum_bytes(unsigned char *b, int n)
{
    int sum = 0;
    for (int i = 0; i < n; ++i)
        sum += b[i];
    b[0] = 255;
    return sum;
}

int zt_fill_record(Record *r)
{
    r->id += 1;
    std::strcpy(r->name, "zem");
    r->ratio *= 2;
    r->scale += 0.5f;
    r->delta = 7;
    return int(sizeof(Record));
}

int zt_fill_outer(Outer *o)
{
    o->tag = 9;
    o->inner->id = 42;
    return o->inner->delta;
}

double zt_mix(signed char a, short b, long long c, float d, double e, unsigned u)
{
    return double(a) + double(b) + double(c) + double(d) + e + double(u);
}

void zt_scale(double *d)
{
    *d *= 3;
}

const char *zt_null_text()
{
    return nullptr;
}

const char *zt_utf8_text()
{
    return "日本語";
}

long long zt_big()
{
    return 5000000000LL;
}
}

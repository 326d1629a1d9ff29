/* The machine's floor for an import: a plain C program that reads an STL
 * (binary, or ASCII as CAD tools write it) and writes its triangles as the
 * import's triangle file holds them: nine "%g" numbers and CR LF to a line,
 * a zero without its sign (the import places each corner, and -0 comes out
 * as 0). The numbers are formatted by hand; the file is written plainly,
 * without the care of the program's writer (no temporary file, no sync).
 *
 *     molvex_import_floor MODEL.stl OUT.raw
 */
#define _POSIX_C_SOURCE 200809L

#include <math.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/stat.h>

static char out_buffer[1 << 20];
static size_t out_used;
static FILE* out_file;

static void flush_out(void) {
    fwrite(out_buffer, 1, out_used, out_file);
    out_used = 0;
}

static const uint64_t powers[] = {1,       10,       100,       1000,       10000,         100000,
                                  1000000, 10000000, 100000000, 1000000000, 10000000000ull};
static char pairs[200];

/* "%g" of a float: six significant digits, trailing zeros dropped. A float
 * from 1e-4 to below 999999.5 is m 2^-s, m below 2^24, and its digits are
 * m 10^p 2^-s rounded half to even, exact in 64 bits. Others go to printf. */
static char* put_g(char* p, float value) {
    const float magnitude = fabsf(value);
    if (!(magnitude >= 1e-4f && magnitude < 999999.5f)) return p + sprintf(p, "%g", (double)value);
    uint32_t bits;
    memcpy(&bits, &magnitude, 4);
    const int binary_exponent = (int)(bits >> 23) - 127;
    const uint64_t m = (bits & 0x7fffff) | 0x800000;
    const int s = 23 - binary_exponent;
    /* floor(binary_exponent log10 2): the decimal exponent or one less. */
    int e = (binary_exponent * 78913) >> 18;
    if (((m * powers[5 - e]) >> s) >= 1000000) ++e;
    const uint64_t scaled = m * powers[5 - e];
    uint32_t digits = (uint32_t)(scaled >> s);
    const uint64_t rest = scaled & ((1ull << s) - 1), half = 1ull << (s - 1);
    if (rest > half || (rest == half && (digits & 1))) ++digits;
    if (digits == 1000000) {
        digits = 100000;
        ++e;
    }
    char d[6];
    memcpy(d, pairs + 2 * (digits / 10000), 2);
    memcpy(d + 2, pairs + 2 * (digits / 100 % 100), 2);
    memcpy(d + 4, pairs + 2 * (digits % 100), 2);
    int last = 5;
    while (d[last] == '0') --last;
    if (value < 0) *p++ = '-';
    if (e >= 0) {
        memcpy(p, d, 6);
        if (last > e) {
            memmove(p + e + 2, p + e + 1, (size_t)(last - e));
            p[e + 1] = '.';
            return p + last + 2;
        }
        return p + e + 1;
    }
    memcpy(p, "0.0000", 6);
    memcpy(p + 1 - e, d, 6);
    return p + 2 - e + last;
}

static void put_triangle(const float* n) {
    if (sizeof out_buffer - out_used < 9 * 24 + 2) flush_out();
    char* p = out_buffer + out_used;
    for (int k = 0; k < 9; ++k) {
        if (k > 0) *p++ = ' ';
        p = put_g(p, n[k] + 0.0f);
    }
    *p++ = '\r';
    *p++ = '\n';
    out_used = (size_t)(p - out_buffer);
}

static void read_binary(FILE* in, uint32_t count) {
    static char block[50 * 4096];
    fseek(in, 84, SEEK_SET);
    while (count > 0) {
        const size_t got = fread(block, 50, count < 4096 ? count : 4096, in);
        if (got == 0) break;
        for (size_t i = 0; i < got; ++i) {
            float n[9];
            memcpy(n, block + 50 * i + 12, sizeof n);
            put_triangle(n);
        }
        count -= (uint32_t)got;
    }
}

/* A decimal as STL writers write it ("-1.234567e+01", "0.5", "3"): its
 * digits gathered in a whole number, scaled by a power of ten in double
 * precision, then rounded to a float. */
static const double exact_powers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                      1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

static float read_number(const char** at) {
    const char* p = *at;
    while (*p == ' ' || *p == '\t') ++p;
    const int negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    uint64_t digits = 0;
    int scale = 0, count = 0;
    for (; *p >= '0' && *p <= '9'; ++p) {
        if (count < 19) {
            digits = digits * 10 + (uint64_t)(*p - '0');
            count += digits != 0;
        } else {
            ++scale;
        }
    }
    if (*p == '.') {
        for (++p; *p >= '0' && *p <= '9'; ++p) {
            if (count < 19) {
                digits = digits * 10 + (uint64_t)(*p - '0');
                count += digits != 0;
                --scale;
            }
        }
    }
    if (*p == 'e' || *p == 'E') {
        ++p;
        const int exponent_negative = *p == '-';
        if (*p == '-' || *p == '+') ++p;
        int exponent = 0;
        for (; *p >= '0' && *p <= '9'; ++p)
            if (exponent < 10000) exponent = exponent * 10 + (*p - '0');
        scale += exponent_negative ? -exponent : exponent;
    }
    *at = p;
    double value = (double)digits;
    if (scale > 22 || scale < -22) value *= pow(10.0, scale);
    else value = scale >= 0 ? value * exact_powers[scale] : value / exact_powers[-scale];
    return (float)(negative ? -value : value);
}

/* Every "vertex" is followed by three numbers; three vertices make a
 * triangle. The text is read in blocks that end at a line's end. */
static void read_ascii(FILE* in) {
    static char block[1 << 20];
    size_t held = 0;
    float n[9];
    int taken = 0;
    for (;;) {
        const size_t got = fread(block + held, 1, sizeof block - 1 - held, in);
        held += got;
        block[held] = '\0';
        size_t usable = held;
        if (got > 0)
            while (usable > 0 && block[usable - 1] != '\n') --usable;
        const char* p = block;
        const char* const end = block + usable;
        while (p < end) {
            const char* vertex = strstr(p, "vertex");
            if (!vertex || vertex >= end) break;
            p = vertex + 6;
            for (int k = 0; k < 3; ++k) n[taken + k] = read_number(&p);
            taken += 3;
            if (taken == 9) {
                put_triangle(n);
                taken = 0;
            }
        }
        memmove(block, block + usable, held - usable);
        held -= usable;
        if (got == 0) break;
    }
}

int main(int argc, char** argv) {
    if (argc != 3) return 2;
    for (int i = 0; i < 100; ++i) {
        pairs[2 * i] = (char)('0' + i / 10);
        pairs[2 * i + 1] = (char)('0' + i % 10);
    }
    FILE* in = fopen(argv[1], "rb");
    out_file = fopen(argv[2], "wb");
    if (!in || !out_file) return 1;
    struct stat info;
    uint32_t count = 0;
    if (fstat(fileno(in), &info) == 0 && fseek(in, 80, SEEK_SET) == 0 && fread(&count, 4, 1, in) == 1 &&
        (uint64_t)info.st_size == 84 + 50 * (uint64_t)count) {
        read_binary(in, count);
    } else {
        rewind(in);
        read_ascii(in);
    }
    flush_out();
    fclose(in);
    return fclose(out_file) == 0 ? 0 : 1;
}

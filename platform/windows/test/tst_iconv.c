/* The iconv calls over the Windows code pages (iconv/iconv.c), run under Windows or Wine:
 * each case converts an input through a buffer of a given size and checks what came out,
 * the status and errno, and how far both sides moved. */
#include "iconv.h"

#include <errno.h>
#include <stdio.h>
#include <string.h>

/* Decides the last line printed and the exit code. */
static int failures = 0;

/* A failure is counted and the run goes on, so one run reports all the cases. */
static void check(const char *what, int ok)
{
    printf("%s %s\n", ok ? "PASS" : "FAIL", what);
    if (!ok)
        ++failures;
}

/* Lengths are given apart from the strings, so no case depends on a terminating zero. inLength and
   room may be at most 64, the size of the buffers in main(). */
struct Case {
    const char *what;
    const char *to;
    const char *from;
    const char *in;
    size_t inLength;
    size_t room;        /* the output buffer's size */
    const char *out;    /* what must have been written */
    size_t outLength;
    int error;          /* 0: success; else errno */
    size_t consumed;    /* input bytes taken */
};

/* In the full output case each of the three letters takes two bytes in UTF-8. Two of them fill 4
   of the 5 bytes and the third needs 2 where 1 is left, hence E2BIG with 2 bytes consumed. The
   literal "ab\xFF" "cd" is split because c and d would otherwise be read as more hex digits. */
static const struct Case cases[] = {
    {"UTF-8 to windows-1251", "WINDOWS-1251", "UTF-8", "\xD0\x9F\xD1\x80\xD0\xB8 ok", 9, 64,
        "\xCF\xF0\xE8 ok", 6, 0, 9},
    {"windows-1251 to UTF-8, names of other spellings", "utf8", "cp1251", "\xC0\xFF", 2, 64,
        "\xD0\x90\xD1\x8F", 4, 0, 2},
    {"KOI8-R to CP866", "IBM866", "KOI8-R", "\xE1", 1, 64, "\x80", 1, 0, 1},
    {"windows-1252 to UTF-8, the euro sign", "UTF-8", "WINDOWS-1252", "\x80", 1, 64,
        "\xE2\x82\xAC", 3, 0, 1},
    {"four-byte UTF-8 through a surrogate pair", "UTF-8", "UTF-8", "\xF0\x9F\x98\x80", 4, 64,
        "\xF0\x9F\x98\x80", 4, 0, 4},
    {"a full output stops before the character that does not fit", "UTF-8", "WINDOWS-1251",
        "\xC0\xC1\xC2", 3, 5, "\xD0\x90\xD0\x91", 4, E2BIG, 2},
    {"bytes that are no UTF-8", "WINDOWS-1251", "UTF-8", "ab\xFF" "cd", 5, 64, "ab", 2, EILSEQ, 2},
    {"a bad continuation byte", "WINDOWS-1251", "UTF-8", "a\xD0" "A", 3, 64, "a", 1, EILSEQ, 1},
    {"an overlong form", "WINDOWS-1251", "UTF-8", "\xC0\x80", 2, 64, "", 0, EILSEQ, 0},
    {"a character the target lacks: no best fit, no '?'", "WINDOWS-1251", "UTF-8",
        "x\xC3\xA9", 3, 64, "x", 1, EILSEQ, 1},
    {"the input ends inside a character", "WINDOWS-1251", "UTF-8", "\xD0\x9F\xD0", 3, 64,
        "\xCF", 1, EINVAL, 2},
    {"the input ends inside a double-byte character", "UTF-8", "SHIFT_JIS", "a\x82", 2, 64,
        "a", 1, EINVAL, 1},
    {"Shift-JIS to UTF-8", "UTF-8", "SHIFT_JIS", "\x82\xA0", 2, 64, "\xE3\x81\x82", 3, 0, 2},
};

int main(void)
{
    for (size_t i = 0; i < sizeof cases / sizeof cases[0]; ++i) {
        const struct Case *c = &cases[i];
        iconv_t cd = iconv_open(c->to, c->from);
        /* There is nothing to convert with, so the case fails here and the next one follows. */
        if (cd == (iconv_t)-1) {
            check(c->what, 0);
            continue;
        }
        char input[64];
        char output[64];
        /* iconv() takes a pointer to writable char, so the constant input is copied. */
        memcpy(input, c->in, c->inLength);
        /* The filler appears in no expected output, so bytes that iconv() did not write cannot
           match. */
        memset(output, 0x55, sizeof output);
        char *in = input;
        char *out = output;
        size_t inLeft = c->inLength;
        size_t outLeft = c->room;
        /* Cleared so that an errno left by an earlier case cannot pass for this one's. */
        errno = 0;
        size_t status = iconv(cd, &in, &inLeft, &out, &outLeft);
        /* errno counts only when a failure is expected. Pointers and remaining counts are checked
           separately, as iconv() must move both in step. */
        int ok = (c->error == 0 ? status == 0 : status == (size_t)-1 && errno == c->error)
            && (size_t)(in - input) == c->consumed && inLeft == c->inLength - c->consumed
            && (size_t)(out - output) == c->outLength && outLeft == c->room - c->outLength
            && memcmp(output, c->out, c->outLength) == 0;
        check(c->what, ok);
        iconv_close(cd);
    }

    errno = 0;
    check("an encoding it does not know is refused with EINVAL",
        iconv_open("UTF-8", "EBCDIC-NOT-A-CODEPAGE") == (iconv_t)-1 && errno == EINVAL);
    /* The name is not in the table, so it is looked up by its number after CP, where code pages
       with characters longer than two bytes are refused. */
    check("a stateful code page is refused", iconv_open("UTF-8", "CP65000") == (iconv_t)-1);
    iconv_t cd = iconv_open("UTF-8", "UTF-8");
    char *none = NULL;
    size_t zero = 0;
    /* iconv() returns on the null input before it looks at the byte count, so that may be null as
       well. */
    check("a reset (no input) succeeds", iconv(cd, NULL, NULL, &none, &zero) == 0);
    iconv_close(cd);
    printf("%s\n", failures ? "tst_iconv: FAILED" : "tst_iconv: all passed");
    return failures ? 1 : 0;
}

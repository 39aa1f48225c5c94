#include "iconv.h"

#include <errno.h>
#include <stdlib.h>
#include <string.h>
#include <windows.h>

struct velk_iconv {
    UINT from;
    UINT to;
};

/* Code pages by the names iconv and the statistics formats use, compared without case,
 * '-' and '_' ("WINDOWS-1251", "windows_1251", "CP1251" all match). */
static const struct {
    const char *name;
    UINT codePage;
} names[] = {
    {"UTF8", CP_UTF8}, {"ASCII", 20127}, {"USASCII", 20127}, {"ANSIX3.41968", 20127},
    {"ISO88591", 28591}, {"LATIN1", 28591}, {"ISO88592", 28592}, {"LATIN2", 28592},
    {"ISO88593", 28593}, {"ISO88594", 28594}, {"ISO88595", 28595}, {"CYRILLIC", 28595},
    {"ISO88596", 28596}, {"ISO88597", 28597}, {"ISO88598", 28598}, {"ISO88599", 28599},
    {"LATIN5", 28599}, {"ISO885913", 28603}, {"ISO885915", 28605}, {"LATIN9", 28605},
    {"KOI8R", 20866}, {"KOI8U", 21866}, {"CP866", 866}, {"IBM866", 866}, {"CP437", 437},
    {"IBM437", 437}, {"CP850", 850}, {"IBM850", 850}, {"CP852", 852}, {"IBM852", 852},
    {"SHIFTJIS", 932}, {"SJIS", 932}, {"CP932", 932}, {"GBK", 936}, {"CP936", 936},
    {"GB2312", 936}, {"EUCKR", 949}, {"CP949", 949}, {"BIG5", 950}, {"CP950", 950},
    {"MACINTOSH", 10000}, {"MACROMAN", 10000}, {"MACCYRILLIC", 10007}, {"TIS620", 874},
    {"CP874", 874}, {"EUCJP", 20932}, {"ISOIR58", 936}, {"ISOIR149", 949},
    {"MACARABIC", 10004}, {"MACHEBREW", 10005}, {"MACGREEK", 10006}, {"MACROMANIA", 10010},
    {"MACUKRAINE", 10017}, {"MACTHAI", 10021}, {"MACCENTRALEUROPE", 10029},
};

static void squeezed(const char *name, char *out, size_t size)
{
    size_t n = 0;
    for (; *name && n + 1 < size; ++name) {
        char c = *name;
        if (c == '-' || c == '_' || c == ' ')
            continue;
        if (c >= 'a' && c <= 'z')
            c = (char)(c - 'a' + 'A');
        out[n++] = c;
    }
    out[n] = '\0';
}

/* 0 when the name is no code page this knows. */
static UINT codePageNamed(const char *name)
{
    char key[64];
    if (!name || strlen(name) >= sizeof key)
        return 0;
    squeezed(name, key, sizeof key);
    for (size_t i = 0; i < sizeof names / sizeof names[0]; ++i) {
        if (strcmp(key, names[i].name) == 0)
            return names[i].codePage;
    }
    /* WINDOWS-NNNN and CPNNNN: any code page the system has. */
    const char *digits = NULL;
    if (strncmp(key, "WINDOWS", 7) == 0)
        digits = key + 7;
    else if (strncmp(key, "CP", 2) == 0)
        digits = key + 2;
    if (!digits || !*digits)
        return 0;
    char *end = NULL;
    unsigned long page = strtoul(digits, &end, 10);
    CPINFO info;
    if (*end || page == 0 || page > 65535 || !IsValidCodePage((UINT)page)
        || !GetCPInfo((UINT)page, &info))
        return 0;
    /* Single- and double-byte code pages; UTF-8 by its name. The stateful ones (UTF-7,
     * ISO-2022) and those of longer characters are not for this. */
    if (page == CP_UTF8)
        return CP_UTF8;
    return info.MaxCharSize <= 2 ? (UINT)page : 0;
}

iconv_t iconv_open(const char *tocode, const char *fromcode)
{
    UINT to = codePageNamed(tocode);
    UINT from = codePageNamed(fromcode);
    if (!to || !from) {
        errno = EINVAL;
        return (iconv_t)-1;
    }
    iconv_t cd = (iconv_t)malloc(sizeof *cd);
    if (!cd) {
        errno = ENOMEM;
        return (iconv_t)-1;
    }
    cd->from = from;
    cd->to = to;
    return cd;
}

int iconv_close(iconv_t cd)
{
    if (cd == (iconv_t)-1 || !cd) {
        errno = EBADF;
        return -1;
    }
    free(cd);
    return 0;
}

/* The next character of the input as UTF-16 (one or two units): its length in bytes,
 * 0 when the bytes are no character, -1 when the input ends inside one. */
static int nextCharacter(UINT page, const char *in, size_t left, WCHAR wide[2], int *units)
{
    const unsigned char lead = (unsigned char)in[0];
    size_t need = 1;
    if (page == CP_UTF8) {
        need = lead < 0x80 ? 1 : lead >= 0xC2 && lead <= 0xDF ? 2 : lead >= 0xE0 && lead <= 0xEF ? 3
            : lead >= 0xF0 && lead <= 0xF4 ? 4 : 0;
        if (need == 0)
            return 0;
        if (need > left) {
            for (size_t i = 1; i < left; ++i) {
                if (((unsigned char)in[i] & 0xC0) != 0x80)
                    return 0;
            }
            return -1;
        }
    } else if (IsDBCSLeadByteEx(page, lead)) {
        need = 2;
        if (need > left)
            return -1;
    }
    int n = MultiByteToWideChar(page, MB_ERR_INVALID_CHARS, in, (int)need, wide, 2);
    if (n <= 0)
        return 0;
    *units = n;
    return (int)need;
}

/* The UTF-16 character in the target code page: the length in bytes, 0 when it has no
 * equal there (no best fit, no default character), -1 when it does not fit. */
static int writtenCharacter(UINT page, const WCHAR *wide, int units, char *out, size_t left)
{
    char bytes[8];
    BOOL defaulted = FALSE;
    const int utf = page == CP_UTF8;
    int n = WideCharToMultiByte(page, utf ? WC_ERR_INVALID_CHARS : WC_NO_BEST_FIT_CHARS, wide,
        units, bytes, sizeof bytes, NULL, utf ? NULL : &defaulted);
    if (n <= 0 || defaulted)
        return 0;
    if ((size_t)n > left)
        return -1;
    memcpy(out, bytes, (size_t)n);
    return n;
}

size_t iconv(iconv_t cd, char **inbuf, size_t *inbytesleft, char **outbuf, size_t *outbytesleft)
{
    if (cd == (iconv_t)-1 || !cd) {
        errno = EBADF;
        return (size_t)-1;
    }
    if (!inbuf || !*inbuf)
        return 0; /* no shift state to reset */
    while (*inbytesleft > 0) {
        WCHAR wide[2];
        int units = 0;
        int read = nextCharacter(cd->from, *inbuf, *inbytesleft, wide, &units);
        if (read == 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        if (read < 0) {
            errno = EINVAL;
            return (size_t)-1;
        }
        int written = writtenCharacter(cd->to, wide, units, *outbuf, *outbytesleft);
        if (written == 0) {
            errno = EILSEQ;
            return (size_t)-1;
        }
        if (written < 0) {
            errno = E2BIG;
            return (size_t)-1;
        }
        *inbuf += read;
        *inbytesleft -= (size_t)read;
        *outbuf += written;
        *outbytesleft -= (size_t)written;
    }
    return 0;
}

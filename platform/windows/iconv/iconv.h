/* The iconv calls ReadStat makes, for Windows, where no iconv comes with the compiler:
 * conversions between the code pages Windows knows (UTF-8, windows-125x, the ISO-8859
 * family, KOI8-R, CP866, ...) through the system's own MultiByteToWideChar and
 * WideCharToMultiByte. Behaves as POSIX iconv for what ReadStat relies on: a character
 * at a time, with E2BIG when the output is full, EILSEQ at a byte sequence that is not a
 * character of the source or has no equal in the target, EINVAL at a sequence cut short
 * at the end of the input. Stateless encodings only (no ISO-2022, no UTF-7). */
#ifndef VELK_WIN32_ICONV_H
#define VELK_WIN32_ICONV_H

#include <stddef.h>

#ifdef __cplusplus
extern "C" {
#endif

typedef struct velk_iconv* iconv_t;

#define ICONV_CONST

iconv_t iconv_open(const char* tocode, const char* fromcode);
size_t iconv(iconv_t cd, char** inbuf, size_t* inbytesleft, char** outbuf, size_t* outbytesleft);
int iconv_close(iconv_t cd);

#ifdef __cplusplus
}
#endif

#endif

#pragma once

#include <QtGlobal>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vellumo::BigEndianUtf16 {

// Half of a surrogate pair on its own is no text (a clipboard can hand one
// over): other readers refuse a whole file for it. Both directions turn it into
// the replacement character, in the same pass that swaps the byte order, so a
// text costs one pass over its units whatever it holds.

inline bool isSurrogate(char16_t u) { return (u & 0xF800) == 0xD800; }
inline bool isHigh(char16_t u) { return (u & 0xFC00) == 0xD800; }
inline bool isLow(char16_t u) { return (u & 0xFC00) == 0xDC00; }

// Host-order units to big-endian bytes (2n of them).
inline void write(const char16_t *in, char *out, qsizetype n)
{
    auto put = [out](qsizetype i, char16_t u) {
        out[2 * i] = char(u >> 8);
        out[2 * i + 1] = char(u & 0xFF);
    };
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (i + 8 <= n) {
            const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
            const __m128i halves = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xF800))),
                                                   _mm_set1_epi16(short(0xD800)));
            if (_mm_movemask_epi8(halves) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 2 * i),
                                 _mm_or_si128(_mm_slli_epi16(v, 8), _mm_srli_epi16(v, 8)));
                i += 8;
                continue;
            }
        }
#endif
        const char16_t u = in[i];
        if (!isSurrogate(u)) {
            put(i++, u);
        } else if (isHigh(u) && i + 1 < n && isLow(in[i + 1])) {
            put(i, u);
            put(i + 1, in[i + 1]);
            i += 2;
        } else {
            put(i++, 0xFFFD);
        }
    }
}

// Big-endian bytes (2n of them) to host-order units.
inline void read(const uchar *in, char16_t *out, qsizetype n)
{
    auto get = [in](qsizetype i) { return char16_t((in[2 * i] << 8) | in[2 * i + 1]); };
    qsizetype i = 0;
    while (i < n) {
#if defined(__SSE2__)
        if (i + 8 <= n) {
            const __m128i raw = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + 2 * i));
            const __m128i v = _mm_or_si128(_mm_slli_epi16(raw, 8), _mm_srli_epi16(raw, 8));
            const __m128i halves = _mm_cmpeq_epi16(_mm_and_si128(v, _mm_set1_epi16(short(0xF800))),
                                                   _mm_set1_epi16(short(0xD800)));
            if (_mm_movemask_epi8(halves) == 0) {
                _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), v);
                i += 8;
                continue;
            }
        }
#endif
        const char16_t u = get(i);
        if (!isSurrogate(u)) {
            out[i++] = u;
        } else if (isHigh(u) && i + 1 < n && isLow(get(i + 1))) {
            out[i] = u;
            out[i + 1] = get(i + 1);
            i += 2;
        } else {
            out[i++] = 0xFFFD;
        }
    }
}

} // namespace vellumo::BigEndianUtf16

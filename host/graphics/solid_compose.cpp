#include "host/graphics/solid_compose.h"

#include <algorithm>
#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define RELIEF_X86 1
#if __has_include(<sys/platform/x86.h>)
// The C library's header is C: its inline helpers return _Bool, which clang's C++ does not
// know by that name.
#if defined(__clang__) && !defined(_Bool)
#define _Bool bool
#include <sys/platform/x86.h>
#undef _Bool
#else
#include <sys/platform/x86.h>
#endif
#endif
#endif

namespace host {
namespace {

// a * b / 255, rounded as pixman rounds: ((a * b + 0x80) * 0x101) >> 16.
inline unsigned Mul(unsigned a, unsigned b) {
  const unsigned t = a * b + 0x80;
  return (t + (t >> 8)) >> 8;
}

inline std::uint32_t Pixel(std::uint32_t s, unsigned m, std::uint32_t d) {
  const unsigned keep = 255 - Mul(s >> 24, m);
  std::uint32_t out = 0;
  for (int shift = 0; shift < 32; shift += 8) {
    const unsigned c = Mul((s >> shift) & 0xFF, m) + Mul((d >> shift) & 0xFF, keep);
    out |= std::min(255u, c) << shift;
  }
  return out;
}

using TRowCompose = void (*)(std::uint32_t* dst, const std::uint8_t* mask, int count, std::uint32_t source);

void ScalarRow(std::uint32_t* dst, const std::uint8_t* mask, int count, std::uint32_t source) {
  for (int i = 0; i < count; ++i)
    if (mask[i]) dst[i] = Pixel(source, mask[i], dst[i]);
}

#if RELIEF_X86

// Four pixels at a time, with SSE2: pixman's own arithmetic on 16-bit lanes.
struct TSse2 {
  static __m128i Mul(__m128i a, __m128i b) {
    const __m128i t = _mm_adds_epu16(_mm_mullo_epi16(a, b), _mm_set1_epi16(0x80));
    return _mm_mulhi_epu16(t, _mm_set1_epi16(0x101));
  }
};

void Sse2Row(std::uint32_t* dst, const std::uint8_t* mask, int count, std::uint32_t source) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i src = _mm_unpacklo_epi8(_mm_set1_epi32(static_cast<int>(source)), zero);
  const __m128i alpha = _mm_shufflelo_epi16(_mm_shufflehi_epi16(src, 0xFF), 0xFF);
  const __m128i full = _mm_set1_epi16(0xFF);
  const bool opaque = (source >> 24) == 0xFF;
  int i = 0;
  for (; i + 4 <= count; i += 4) {
    std::uint32_t m4;
    std::memcpy(&m4, mask + i, 4);
    if (m4 == 0) continue;
    if (opaque && m4 == 0xFFFFFFFF) {
      _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_set1_epi32(static_cast<int>(source)));
      continue;
    }
    // Each pixel's coverage in its four channels.
    const __m128i m = _mm_unpacklo_epi8(_mm_unpacklo_epi8(_mm_cvtsi32_si128(static_cast<int>(m4)), zero), zero);
    const __m128i m32 = _mm_or_si128(m, _mm_slli_epi32(m, 16));  // m in both 16-bit halves of each pixel
    const __m128i mLo = _mm_unpacklo_epi32(m32, m32), mHi = _mm_unpackhi_epi32(m32, m32);
    const __m128i d = _mm_loadu_si128(reinterpret_cast<const __m128i*>(dst + i));
    __m128i dLo = _mm_unpacklo_epi8(d, zero), dHi = _mm_unpackhi_epi8(d, zero);
    const __m128i sLo = TSse2::Mul(src, mLo), sHi = TSse2::Mul(src, mHi);
    const __m128i keepLo = _mm_sub_epi16(full, TSse2::Mul(alpha, mLo));
    const __m128i keepHi = _mm_sub_epi16(full, TSse2::Mul(alpha, mHi));
    dLo = _mm_adds_epu8(sLo, TSse2::Mul(dLo, keepLo));
    dHi = _mm_adds_epu8(sHi, TSse2::Mul(dHi, keepHi));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + i), _mm_packus_epi16(dLo, dHi));
  }
  ScalarRow(dst + i, mask + i, count - i, source);
}

__attribute__((target("avx2"))) inline __m256i Mul256(__m256i a, __m256i b) {
  const __m256i t = _mm256_adds_epu16(_mm256_mullo_epi16(a, b), _mm256_set1_epi16(0x80));
  return _mm256_mulhi_epu16(t, _mm256_set1_epi16(0x101));
}

// Eight pixels at a time, with AVX2, the same arithmetic.
__attribute__((target("avx2"))) void Avx2Row(std::uint32_t* dst, const std::uint8_t* mask, int count,
                                             std::uint32_t source) {
  const __m256i zero = _mm256_setzero_si256();
  const __m256i src = _mm256_unpacklo_epi8(_mm256_set1_epi32(static_cast<int>(source)), zero);
  const __m256i alpha = _mm256_shufflelo_epi16(_mm256_shufflehi_epi16(src, 0xFF), 0xFF);
  const __m256i full = _mm256_set1_epi16(0xFF);
  const bool opaque = (source >> 24) == 0xFF;
  int i = 0;
  for (; i + 8 <= count; i += 8) {
    std::uint64_t m8;
    std::memcpy(&m8, mask + i, 8);
    if (m8 == 0) continue;
    if (opaque && m8 == ~std::uint64_t{0}) {
      _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_set1_epi32(static_cast<int>(source)));
      continue;
    }
    // Each pixel's coverage in its four bytes, in the pixels' order.
    const __m256i m32 = _mm256_mullo_epi32(_mm256_cvtepu8_epi32(_mm_cvtsi64_si128(static_cast<long long>(m8))),
                                           _mm256_set1_epi32(0x01010101));
    const __m256i mLo = _mm256_unpacklo_epi8(m32, zero), mHi = _mm256_unpackhi_epi8(m32, zero);
    const __m256i d = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(dst + i));
    __m256i dLo = _mm256_unpacklo_epi8(d, zero), dHi = _mm256_unpackhi_epi8(d, zero);
    const __m256i sLo = Mul256(src, mLo), sHi = Mul256(src, mHi);
    const __m256i keepLo = _mm256_sub_epi16(full, Mul256(alpha, mLo));
    const __m256i keepHi = _mm256_sub_epi16(full, Mul256(alpha, mHi));
    dLo = _mm256_adds_epu8(sLo, Mul256(dLo, keepLo));
    dHi = _mm256_adds_epu8(sHi, Mul256(dHi, keepHi));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(dst + i), _mm256_packus_epi16(dLo, dHi));
  }
  // The upper halves of the vector registers are cleared before code without AVX runs again,
  // which would otherwise pay for their state at every instruction (the compiler leaves them
  // set on a tail call).
  _mm256_zeroupper();
  Sse2Row(dst + i, mask + i, count - i, source);
}

// Whether the processor and the system let AVX2 be used. The C library's answer, which it
// worked out at start-up, where it has one: asking the processor costs a trip to the
// hypervisor on a virtual machine, and the compiler's own check asks at every program's
// start-up whether it composes or not.
bool HasAvx2() {
#ifdef CPU_FEATURE_ACTIVE
  return CPU_FEATURE_ACTIVE(AVX2);
#else
  return __builtin_cpu_supports("avx2");
#endif
}

TRowCompose FastestRow() {
  static const TRowCompose row = HasAvx2() ? Avx2Row : Sse2Row;
  return row;
}

#else

TRowCompose FastestRow() { return ScalarRow; }

#endif

void Compose(const TPixelView& target, std::uint32_t source, const TAlphaView& mask, int x, int y, const int* bounds,
             TRowCompose row) {
  const int x1 = std::max(x, bounds[0]), y1 = std::max(y, bounds[1]);
  const int x2 = std::min(x + mask.Width, bounds[2]), y2 = std::min(y + mask.Height, bounds[3]);
  for (int ty = y1; ty < y2; ++ty) {
    const std::uint8_t* m = mask.Data + static_cast<std::ptrdiff_t>(ty - y) * mask.Stride + (x1 - x);
    auto* dst = reinterpret_cast<std::uint32_t*>(target.Data + static_cast<std::ptrdiff_t>(ty) * target.Stride) + x1;
    row(dst, m, x2 - x1, source);
  }
}

}  // namespace

void ComposeSolid(const TPixelView& target, std::uint32_t source, const TAlphaView& mask, int x, int y,
                  const int* bounds) {
  Compose(target, source, mask, x, y, bounds, FastestRow());
}

void ComposeSolidScalar(const TPixelView& target, std::uint32_t source, const TAlphaView& mask, int x, int y,
                        const int* bounds) {
  Compose(target, source, mask, x, y, bounds, ScalarRow);
}

}  // namespace host

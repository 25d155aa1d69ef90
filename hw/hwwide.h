// hwwide.h - the desk's vector back end of the port: the operations of
// hw.h written with the compiler's vectors, where it vectorises them
// (x86-64 and AArch64). TROVASK_HW_WIDE says this CPU has them; hw.cpp
// chooses between them and the receiver's paired code.
#ifndef TROVASK_HW_HWWIDE_H
#define TROVASK_HW_HWWIDE_H

#include "hw.h"

#if defined(__x86_64__) || defined(__aarch64__)
#define TROVASK_HW_WIDE 1

// hwSetRect with vector stores.
void hwSetRectWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::int32_t* colours,
                   std::int32_t stride);
// hwSetRectKeyed: each key pixel written back with the value it had.
void hwSetRectKeyedWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows,
                        const std::int32_t* colours, std::int32_t stride, std::int32_t key);
// hwFillRect with vector stores.
void hwFillRectWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t colour);
// hwSetSpans with vector stores.
void hwSetSpansWide(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count);
// hwSetSpansKeyed: each key pixel written back with the value it had.
void hwSetSpansKeyedWide(std::int32_t y, std::int32_t rows, const HwSpan* spans, std::int32_t count,
                         std::int32_t key);
// hwShowRect and hwGrabRect, a row a memcpy.
void hwShowRectWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, const std::uint16_t* pixels,
                    std::int32_t stride);
void hwGrabRectWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::uint16_t* pixels,
                    std::int32_t stride);
// hwMoveRows, a row a memcpy.
void hwMoveRowsWide(std::int32_t x, std::int32_t y, std::int32_t n, std::int32_t rows, std::int32_t toY);

#endif

#endif

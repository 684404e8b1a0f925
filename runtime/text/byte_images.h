// Numbers to and from their byte images in strings (MKI$, CVI and their kin).
#pragma once
#include <cstdint>
#include "runtime/core/basic_string.h"

namespace basicrt::internal {

BasicString* make_byte8(int64_t v);
BasicString* make_integer(int16_t v);       // MKI$
BasicString* make_long(int32_t v);          // MKL$
BasicString* make_int64(int64_t v);
BasicString* make_single(float v);          // MKS$
BasicString* make_double(double v);         // MKD$
BasicString* make_extended(long double v);
BasicString* make_bit_field(uint64_t v, int32_t width);

int8_t read_byte8(BasicString* s);
uint8_t read_ubyte8(BasicString* s);
int16_t read_integer(BasicString* s);       // CVI
int32_t read_long(BasicString* s);          // CVL
int64_t read_int64(BasicString* s);
float read_single(BasicString* s);          // CVS
double read_double(BasicString* s);         // CVD
long double read_extended(BasicString* s);
int64_t read_bit_field(BasicString* s, int32_t width);
uint64_t read_ubit_field(BasicString* s, int32_t width);

BasicString* make_single_mbf(float v);      // MKSMBF$
BasicString* make_double_mbf(double v);     // MKDMBF$
float read_single_mbf(BasicString* s);      // CVSMBF
double read_double_mbf(BasicString* s);     // CVDMBF

}  // namespace basicrt::internal

// The drill's exercise statements. Arithmetic follows the dialect: values are
// computed in extended precision and rounded to single on assignment; INT,
// SIN, COS, ATN and ^ take double arguments and give double results; MOD
// rounds to a 64-bit integer (ties to even) and takes the signed remainder.
#include "drill/exercise.h"

#include <cmath>
#include <cstdint>
#include <cstring>

#include <basicrt.h>

using namespace basicrt::internal;

// Must be set by optics_variables_init before any function here runs, since each dereferences it.
OpticsVariables* optics = nullptr;

namespace {

using extended = long double;

// Widening one single operand promotes the whole expression to long double, so a sum like sphere1
// + sphere2 is rounded to single only once, by single on assignment.
inline extended x(float v) { return static_cast<extended>(v); }
inline float single(extended v) { return static_cast<float>(v); }
inline int64_t truth(bool b) { return b ? -1 : 0; }

inline float rnd() { return random_single(1, false); }
// INT floors, so INT(-2.5) is -3, not -2.
inline double basic_int(extended v) { return std::floor(static_cast<double>(v)); }
inline double basic_sin(extended v) { return std::sin(static_cast<double>(v)); }
inline double basic_cos(extended v) { return std::cos(static_cast<double>(v)); }
inline double basic_atn(extended v) { return std::atan(static_cast<double>(v)); }
// Rounds the dividend first, then keeps its sign: (30 - 120) MOD 180 gives -90, so callers that
// need 0 to 179 add a positive offset first.
inline extended basic_mod(extended a, int64_t b) {
  return static_cast<extended>(integer_remainder(round_to_integer(a), b));
}

}  // namespace

// Zeroing leaves pi_value at 0 until statement 28 runs.
void optics_variables_init() {
  if (optics != nullptr) return;
  void* storage = alloc_static(sizeof(OpticsVariables));
  if (storage == nullptr) return;
  std::memset(storage, 0, sizeof(OpticsVariables));
  optics = static_cast<OpticsVariables*>(storage);
}

void pi_value_statement() {
  uint32_t statement_mark = temp_count;
  OpticsVariables& v = *optics;
  BASIC_STATEMENT(28, v.pi_value = 3.141593f);
}

void exercise_generation() {
  uint32_t statement_mark = temp_count;
  OpticsVariables& v = *optics;

  // Reset on every exercise because transposition adds the cylinder into the sphere; without it
  // lens 1's sphere would carry over from the previous pass.
  BASIC_STATEMENT(67, v.sphere1 = 0);
  // With RND below 1 this is a whole number from 1 to 6: RND 0.42 gives INT(3.52) = 3.
  BASIC_STATEMENT(71, v.cyl1 = single(basic_int(x(rnd()) * 6 + 1)));
  if (BASIC_CONDITION(72, truth(x(rnd()) > 0.5L))) {
    BASIC_STATEMENT(72, v.cyl1 = -v.cyl1);
  }
  // The displayed lens neutralises the cylinder, so a cylinder of 3 is shown as -3.
  BASIC_STATEMENT(73, v.shown_power1 = -v.cyl1);
  // Axis in steps of 5: RND 0.5 gives INT(18) * 5 = 90; the largest is 35 * 5 = 175.
  BASIC_STATEMENT(74, v.axis1 = single(basic_int(x(rnd()) * 36) * 5.0L));
  BASIC_STATEMENT(75, v.shown_axis1 = v.axis1);
  // Transposes a minus cylinder to plus form: cylinder -2 at axis 120 becomes sphere -2, cylinder
  // 2, axis (120 + 90) MOD 180 = 30.
  if (BASIC_CONDITION(77, truth(v.cyl1 < 0))) {
    BASIC_STATEMENT(78, v.sphere1 = single(x(v.sphere1) + v.cyl1));
    BASIC_STATEMENT(79, v.cyl1 = -v.cyl1);
    BASIC_STATEMENT(80, v.axis1 = single(basic_mod(x(v.axis1) + 90, 180)));
  }

  BASIC_STATEMENT(83, v.sphere2 = 0);
  BASIC_STATEMENT(87, v.cyl2 = single(basic_int(x(rnd()) * 6 + 1)));
  if (BASIC_CONDITION(88, truth(x(rnd()) > 0.5L))) {
    BASIC_STATEMENT(88, v.cyl2 = -v.cyl2);
  }
  BASIC_STATEMENT(89, v.shown_power2 = -v.cyl2);
  BASIC_STATEMENT(90, v.axis2 = single(basic_int(x(rnd()) * 36) * 5.0L));
  BASIC_STATEMENT(91, v.shown_axis2 = v.axis2);
  if (BASIC_CONDITION(93, truth(v.cyl2 < 0))) {
    BASIC_STATEMENT(94, v.sphere2 = single(x(v.sphere2) + v.cyl2));
    BASIC_STATEMENT(95, v.cyl2 = -v.cyl2);
    BASIC_STATEMENT(96, v.axis2 = single(basic_mod(x(v.axis2) + 90, 180)));
  }
}

void exercise_combination() {
  uint32_t statement_mark = temp_count;
  OpticsVariables& v = *optics;

  // Puts the smaller cylinder first, swapping sphere, cylinder and axis together so each lens
  // stays whole; a zero cylinder then lands in cyl1.
  if (BASIC_CONDITION(99, truth(v.cyl1 > v.cyl2))) {
    BASIC_STATEMENT(100, swap_32(&v.sphere1, &v.sphere2));
    BASIC_STATEMENT(101, swap_32(&v.cyl1, &v.cyl2));
    BASIC_STATEMENT(102, swap_32(&v.axis1, &v.axis2));
  }

  if (BASIC_CONDITION(105, truth(v.cyl1 == 0))) {
    if (BASIC_CONDITION(106, truth(v.cyl2 == 0))) {
      BASIC_STATEMENT(107, v.result_sphere = single(x(v.sphere1) + v.sphere2));
      BASIC_STATEMENT(108, v.result_cyl = 0);
      BASIC_STATEMENT(109, v.result_axis = 0);
    } else {
      BASIC_STATEMENT(111, v.result_sphere = single(x(v.sphere1) + v.sphere2));
      BASIC_STATEMENT(112, v.result_cyl = v.cyl2);
      BASIC_STATEMENT(113, v.result_axis = v.axis2);
    }
  } else {
    // Signed MOD leaves this between -179 and 179 for axes 0 to 179; statement 117 doubles it for
    // SIN and COS.
    BASIC_STATEMENT(116, v.axis_diff = single(basic_mod(x(v.axis2) - v.axis1, 180)));
    // ATN(cyl2 * SIN(2 * d * PI / 180) / (cyl1 + cyl2 * COS(2 * d * PI / 180))) / 2 * 180 / PI
    BASIC_STATEMENT(117, {
      extended doubled = x(v.axis_diff) + v.axis_diff;
      double numerator = static_cast<double>(x(v.cyl2) * basic_sin(doubled * v.pi_value / 180.0f));
      double denominator = static_cast<double>(x(v.cyl1) + x(v.cyl2) * basic_cos(doubled * v.pi_value / 180.0f));
      double angle = basic_atn(numerator / denominator);
      v.rotation = single(static_cast<extended>(angle) / 2.0 * 180.0 / v.pi_value);
    });
    // cyl1 * SIN(rotation * PI / 180) ^ 2 + cyl2 * SIN((axis_diff - rotation) * PI / 180) ^ 2
    BASIC_STATEMENT(118, v.result_sphere = single(
                             x(v.cyl1) * float_power(basic_sin(x(v.rotation) * v.pi_value / 180.0f), 2) +
                             x(v.cyl2) * float_power(basic_sin((x(v.axis_diff) - v.rotation) * v.pi_value / 180.0f), 2)));
    // Equal axes give axis_diff 0 and rotation 0, so result_sphere is 0 and cylinders 2 and 3
    // combine to 5.
    BASIC_STATEMENT(119, v.result_cyl = single(x(v.cyl1) + v.cyl2 - 2 * x(v.result_sphere)));
    // Rotation is half an ATN result, within 45 degrees either way, so adding 180 keeps the
    // dividend positive and the axis in 0 to 179.
    BASIC_STATEMENT(120, v.result_axis = single(basic_mod(x(v.axis1) + v.rotation + 180, 180)));
    // A cylinder under 0.001 in size gets axis 0: 0.0004 * 1000 = 0.4 floors to 0.
    if (BASIC_CONDITION(121, truth(basic_int(abs_single(single(x(v.result_cyl) * 1000))) == 0))) {
      BASIC_STATEMENT(121, v.result_axis = 0);
    }
    // Adds back the spheres from transposition; until here result_sphere held only the cylinders'
    // contribution.
    BASIC_STATEMENT(122, v.result_sphere = single(x(v.sphere1) + v.sphere2 + v.result_sphere));
  }

  BASIC_STATEMENT(125, v.neg_cyl = -v.result_cyl);
  // Perpendicular meridian: 30 gives 120, and 120 gives 210 MOD 180 = 30.
  BASIC_STATEMENT(126, v.second_meridian = single(basic_mod(x(v.result_axis) + 90, 180)));
  if (BASIC_CONDITION(127, truth(basic_int(abs_single(single(x(v.neg_cyl) * 1000))) == 0))) {
    BASIC_STATEMENT(127, v.second_meridian = 0);
  }
  // Sphere -2 with cylinder 5 gives 3 along the second meridian.
  BASIC_STATEMENT(128, v.second_power = single(x(v.result_sphere) + v.result_cyl));
}

// Generation must precede combination, which reads the cylinders and axes it writes.
void exercise_block() {
  exercise_generation();
  exercise_combination();
}

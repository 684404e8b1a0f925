// The drill's exercises: two random cylinders and the reading that
// neutralises them, as translated statements with their source line numbers.
#pragma once

// The exercise variables, all single precision and global to the drill.
// They live in the static arena; neutralising powers in dioptres, axes and
// meridians in degrees.
struct OpticsVariables {
  float pi_value;         // the program's PI, 3.141593 as a single
  float sphere1;          // lens 1 after transposition: sphere,
  float cyl1;             //   cylinder (never negative after transposition)
  float axis1;            //   and axis, 0 to 179
  float sphere2;          // lens 2 likewise
  float cyl2;
  float axis2;
  float shown_power1;     // lens 1 as placed over the eye: power
  float shown_axis1;      //   and axis (before transposition)
  float shown_power2;     // lens 2 likewise
  float shown_axis2;
  float axis_diff;        // (axis2 - axis1) MOD 180
  float rotation;         // from axis1 to the resulting cylinder's axis
  float result_sphere;    // power along the first principal meridian
  float result_cyl;       // second meridian's power minus the first's
  float result_axis;      // first principal meridian
  float neg_cyl;          // -result_cyl
  float second_power;     // power along the second principal meridian
  float second_meridian;  // second principal meridian
};

// Null until optics_variables_init has run.
extern OpticsVariables* optics;

// Allocates the variables in the static arena and zeroes them, once; later
// calls do nothing.
void optics_variables_init();

// Line 28: PI = 3.141593.
void pi_value_statement();

// Lines 67 to 128: one exercise, generation and combination.
void exercise_block();
// Lines 67 to 96: draw the two lenses and transpose minus cylinders.
void exercise_generation();
// Lines 99 to 128: order the lenses and combine them into the reading.
void exercise_combination();

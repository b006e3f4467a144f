/*
 * large_box_codes.h: the kinds and groups that mark large boxes and picture regions in the
 * layout's box lists (COMP_BOX kind and group), and the classes a region is found to be.
 *
 *   Kinds           eng::kLargeKind, eng::kPictureKind
 *   Groups          eng::kPictureRegion, eng::kLargeBox
 *   Region classes  eng::kTextClass, eng::kPictureClass, eng::kTableClass
 */
#ifndef ENOMEN_LARGE_BOX_CODES_H
#define ENOMEN_LARGE_BOX_CODES_H

#include <cstdint>

namespace eng {

inline constexpr int16_t kLargeKind = 101;     /* a box too large for a character */
inline constexpr int16_t kPictureKind = 104;   /* a box classed as a picture */
inline constexpr int16_t kPictureRegion = 552; /* a large box confirmed as a picture region */
inline constexpr int16_t kLargeBox = 553;      /* any other large box */

/* What a region was found to hold (the regionClass of the picture and table tests). */
inline constexpr int16_t kTextClass = 100;
inline constexpr int16_t kPictureClass = 101;
inline constexpr int16_t kTableClass = 103;

}  // namespace eng

#endif

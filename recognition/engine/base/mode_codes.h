/*
 * mode_codes.h: the form styles and area types of a mode record (fmode.formStyle and
 * fmode.areaType), as the frame and the stages that make and settle fields compare them.
 *
 *   Form styles   eng::kMixedStyle, kTextStyle, kRuledLineStyle, kDeletedStyle, kPictureStyle,
 *                 kTableStyle
 *   Area types    eng::kTextArea, kPictureArea, kTableRectArea, kCellArea
 */
#ifndef ENOMEN_MODE_CODES_H
#define ENOMEN_MODE_CODES_H

#include <cstdint>

namespace eng {

/* fmode.formStyle */
inline constexpr uint8_t kMixedStyle = 0;
inline constexpr uint8_t kTextStyle = 2;
inline constexpr uint8_t kRuledLineStyle = 252;
inline constexpr uint8_t kDeletedStyle = 253;
inline constexpr uint8_t kPictureStyle = 254;
inline constexpr uint8_t kTableStyle = 255;

/* fmode.areaType */
inline constexpr uint8_t kTextArea = 100;
inline constexpr uint8_t kPictureArea = 101;
inline constexpr uint8_t kTableRectArea = 102; /* a table, its cells its sub-fields */
inline constexpr uint8_t kCellArea = 103;      /* a table cell, or a table field the caller sets */

}  // namespace eng

#endif

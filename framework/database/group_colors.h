/*
 * group_colors.h: group colours from their texts (private to the database layer).
 *
 *   Colours           hexColor, colorCodeOf
 *
 * A group's colour travels as six hexadecimal digits (the bookmark and my-list texts of the
 * card record, the colour setter of the group record); its colour code is the index of the
 * equal colour in the kind's table.
 */
#ifndef VQ_GROUP_COLORS_H
#define VQ_GROUP_COLORS_H

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/raster.h"

namespace vq::records {

/* hexColor: the opaque colour of six hexadecimal digits (either case); nothing for any other
 * text. */
std::optional<platform::raster::Color> hexColor(std::string_view hex);

/* colorCodeOf: the decimal index of the first colour of the kind's table whose red, green and
 * blue equal the colour's; the absent text when none does. */
std::string colorCodeOf(const platform::raster::Color &color, int64_t kind,
                        std::string_view absent);

}  // namespace vq::records

#endif

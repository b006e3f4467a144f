/*
 * group_colors.cpp: the colour tables of the group kinds and a group's colour code.
 *
 *   Colour tables     colors
 *   Colour code       colorCodeInteger, setColorCodeInteger, color, colorCodeString,
 *                     colorCodeHexString, setColorCodeHexString, groupNameWithColorCode
 */
#include <cstdio>

#include "group_colors.h"
#include "record_values.h"
#include "vq/zq_groups.h"

namespace vq {
namespace {

using platform::raster::Color;

// Keeps the row order, because a row's position is its colour code. The parameter type fixes the
// shape, so a table with another number of rows does not compile.
std::vector<Color> table(const int (&components)[9][3]) {
    std::vector<Color> colors;
    for (const auto &rgb : components) {
        colors.push_back({rgb[0] / 255.0, rgb[1] / 255.0, rgb[2] / 255.0, 1.0});
    }
    return colors;
}

// Stored codes are positions in this table: code 1 means {200, 40, 40}. Moving or inserting a row
// would change the colour of groups already saved.
const int kBookmarkColors[9][3] = {{80, 176, 64},   {200, 40, 40},  {48, 120, 240},
                                   {128, 104, 192}, {72, 72, 72},   {224, 120, 160},
                                   {104, 168, 232}, {232, 112, 24}, {224, 216, 64}};
const int kMyListColors[9][3] = {{24, 88, 16},   {120, 24, 24}, {32, 96, 192},
                                 {72, 48, 136},  {72, 72, 80},  {168, 64, 104},
                                 {56, 120, 184}, {192, 64, 0},  {120, 112, 24}};

// Gives -1 for anything but a hexadecimal digit, which lets the caller reject the whole text.
int hexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The component value (0-255) of a colour component, truncated.
int componentByte(double component) {
    return int(component * 255.0);
}

}  // namespace

namespace records {

std::optional<Color> hexColor(std::string_view hex) {
    if (hex.size() != 6) return std::nullopt;
    int bytes[3];
    for (size_t i = 0; i < 3; ++i) {
        // Each component takes two digits, high one first: "C8" gives 12 * 16 + 8 = 200.
        int high = hexDigit(hex[2 * i]), low = hexDigit(hex[2 * i + 1]);
        if (high < 0 || low < 0) return std::nullopt;
        bytes[i] = high * 16 + low;
    }
    // Divides by 255.0 exactly as the tables do, so equal bytes give identical doubles and
    // colorCodeOf can compare them with ==.
    return Color{bytes[0] / 255.0, bytes[1] / 255.0, bytes[2] / 255.0, 1.0};
}

std::string colorCodeOf(const Color &color, int64_t kind, std::string_view absent) {
    const std::vector<Color> &colors = ZQGroupMasterData::colors(kind);
    for (size_t i = 0; i < colors.size(); ++i) {
        // Exact comparison without tolerance: a colour not computed as byte / 255.0 may miss its
        // row. Alpha is not compared.
        if (colors[i].red == color.red && colors[i].green == color.green &&
            colors[i].blue == color.blue) {
            return std::to_string(i);
        }
    }
    return std::string(absent);
}

}  // namespace records

const std::vector<Color> &ZQGroupMasterData::colors(int64_t kind) {
    // Built on the first call and kept until the program ends, so callers may hold the returned
    // reference. An unknown kind gets the empty table, where every lookup fails.
    static const std::vector<Color> bookmarks = table(kBookmarkColors);
    static const std::vector<Color> myLists = table(kMyListColors);
    static const std::vector<Color> none;
    if (kind == kGroupKindBookmark) return bookmarks;
    if (kind == kGroupKindMyList) return myLists;
    return none;
}

int64_t ZQGroupMasterData::colorCodeInteger() const {
    OptionalText code = colorCode();
    // A missing code reads as 0, the same as the first colour; color() tells the two apart.
    return code ? records::integerValue(*code) : 0;
}

void ZQGroupMasterData::setColorCodeInteger(int64_t code) {
    setColorCode(std::to_string(code));
}

std::optional<Color> ZQGroupMasterData::color() const {
    OptionalText code = colorCode();
    if (!code || code->empty()) return std::nullopt;
    OptionalInteger kind = groupKind();
    if (!kind) return std::nullopt;
    const std::vector<Color> &table = colors(*kind);
    int64_t index = records::integerValue(*code);
    // With nine rows the valid codes are 0 to 8. The sign is tested before the cast to unsigned.
    if (index < 0 || uint64_t(index) >= table.size()) return std::nullopt;
    return table[size_t(index)];
}

std::string ZQGroupMasterData::colorCodeHexString() const {
    std::optional<Color> rgb = color();
    if (!rgb) return "";
    // Six digits and the terminating null need seven bytes.
    char text[8];
    std::snprintf(text, sizeof text, "%02X%02X%02X", componentByte(rgb->red),
                  componentByte(rgb->green), componentByte(rgb->blue));
    return text;
}

std::string ZQGroupMasterData::colorCodeString() const {
    std::string hex = colorCodeHexString();
    // Without a colour the result stays empty, so no bare brackets appear before the group name.
    return hex.empty() ? hex : "[" + hex + "]";
}

void ZQGroupMasterData::setColorCodeHexString(std::string_view hex) {
    // The fallback is stored first, so malformed digits or a missing kind leave code 0 and not the
    // previous one. The group kind must therefore be set before this call: "C82828" becomes "1"
    // only for a bookmark group.
    setColorCode("0");
    std::optional<Color> rgb = records::hexColor(hex);
    OptionalInteger kind = groupKind();
    if (!rgb || !kind) return;
    setColorCode(records::colorCodeOf(*rgb, *kind, "0"));
}

std::string ZQGroupMasterData::groupNameWithColorCode() const {
    // No separator is added between the bracketed colour and the name, and a missing name counts
    // as empty.
    return colorCodeString() + groupName().value_or("");
}

}  // namespace vq

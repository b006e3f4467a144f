/*
 * key_codes.cpp: GDK key values to the platform's virtual key codes.
 *
 *   Keys              keyCodeForKeyval
 *
 * Translated from key symbols (what the key means in the keyboard's layout), so the same key
 * gives the same code on every keyboard; X11 hardware key codes are never used.
 */
#include <gdk/gdk.h>
#include <gdk/gdkkeysyms.h>

#include "platform/ui_gtk.h"

namespace platform::ui::gtk {
namespace {

struct KeyRow {
    unsigned keyval;
    uint16_t code;
};

// Keys by their meaning, and letters, digits and punctuation by the key that types them on
// the layout the codes are numbered by.
constexpr KeyRow kKeys[] = {
    {GDK_KEY_Return, KeyCode::kReturn},
    {GDK_KEY_ISO_Enter, KeyCode::kReturn},
    {GDK_KEY_KP_Enter, KeyCode::kKeypadEnter},
    {GDK_KEY_Tab, KeyCode::kTab},
    {GDK_KEY_ISO_Left_Tab, KeyCode::kTab},
    {GDK_KEY_space, KeyCode::kSpace},
    {GDK_KEY_BackSpace, KeyCode::kDelete},
    {GDK_KEY_Delete, KeyCode::kForwardDelete},
    {GDK_KEY_KP_Delete, KeyCode::kForwardDelete},
    {GDK_KEY_Escape, KeyCode::kEscape},
    {GDK_KEY_F1, KeyCode::kF1},
    {GDK_KEY_F2, KeyCode::kF2},
    {GDK_KEY_F3, KeyCode::kF3},
    {GDK_KEY_F4, KeyCode::kF4},
    {GDK_KEY_F5, KeyCode::kF5},
    {GDK_KEY_F6, KeyCode::kF6},
    {GDK_KEY_F7, KeyCode::kF7},
    {GDK_KEY_F8, KeyCode::kF8},
    {GDK_KEY_F9, KeyCode::kF9},
    {GDK_KEY_F10, KeyCode::kF10},
    {GDK_KEY_F11, KeyCode::kF11},
    {GDK_KEY_F12, KeyCode::kF12},
    {GDK_KEY_Home, KeyCode::kHome},
    {GDK_KEY_End, KeyCode::kEnd},
    {GDK_KEY_Page_Up, KeyCode::kPageUp},
    {GDK_KEY_Page_Down, KeyCode::kPageDown},
    {GDK_KEY_Left, KeyCode::kLeftArrow},
    {GDK_KEY_Right, KeyCode::kRightArrow},
    {GDK_KEY_Down, KeyCode::kDownArrow},
    {GDK_KEY_Up, KeyCode::kUpArrow},
    {GDK_KEY_a, 0},
    {GDK_KEY_s, 1},
    {GDK_KEY_d, 2},
    {GDK_KEY_f, 3},
    {GDK_KEY_h, 4},
    {GDK_KEY_g, 5},
    {GDK_KEY_z, 6},
    {GDK_KEY_x, 7},
    {GDK_KEY_c, 8},
    {GDK_KEY_v, 9},
    {GDK_KEY_b, 11},
    {GDK_KEY_q, 12},
    {GDK_KEY_w, 13},
    {GDK_KEY_e, 14},
    {GDK_KEY_r, 15},
    {GDK_KEY_y, 16},
    {GDK_KEY_t, 17},
    {GDK_KEY_1, 18},
    {GDK_KEY_2, 19},
    {GDK_KEY_3, 20},
    {GDK_KEY_4, 21},
    {GDK_KEY_6, 22},
    {GDK_KEY_5, 23},
    {GDK_KEY_equal, 24},
    {GDK_KEY_9, 25},
    {GDK_KEY_7, 26},
    {GDK_KEY_minus, 27},
    {GDK_KEY_8, 28},
    {GDK_KEY_0, 29},
    {GDK_KEY_bracketright, 30},
    {GDK_KEY_o, 31},
    {GDK_KEY_u, 32},
    {GDK_KEY_bracketleft, 33},
    {GDK_KEY_i, 34},
    {GDK_KEY_p, 35},
    {GDK_KEY_l, 37},
    {GDK_KEY_j, 38},
    {GDK_KEY_apostrophe, 39},
    {GDK_KEY_k, 40},
    {GDK_KEY_semicolon, 41},
    {GDK_KEY_backslash, 42},
    {GDK_KEY_comma, 43},
    {GDK_KEY_slash, 44},
    {GDK_KEY_n, 45},
    {GDK_KEY_m, 46},
    {GDK_KEY_period, 47},
    {GDK_KEY_grave, 50},
};

}  // namespace

uint16_t keyCodeForKeyval(unsigned keyval) {
    unsigned lower = gdk_keyval_to_lower(keyval);
    for (const KeyRow &row : kKeys) {
        if (row.keyval == lower) return row.code;
    }
    return KeyCode::kUnknown;
}

}  // namespace platform::ui::gtk

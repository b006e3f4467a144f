// GDK key values to virtual key codes (no display needed).
#include <gtest/gtest.h>

#include <gdk/gdkkeysyms.h>

#include "platform/ui_gtk.h"

namespace {

namespace ui = platform::ui;

// The expected numbers are literal, independent of the KeyCode names. GDK_KEY_A gives 0 like
// GDK_KEY_a because the lookup lowers the case first; GDK_KEY_Hiragana has no row and ends as
// kUnknown.
TEST(GtkKeyCodes, KeyValuesGiveThePlatformsCodes) {
    struct Row {
        unsigned keyval;
        uint16_t code;
    } rows[] = {
        {GDK_KEY_Return, 36},    {GDK_KEY_KP_Enter, 76}, {GDK_KEY_F2, 120},
        {GDK_KEY_BackSpace, 51}, {GDK_KEY_Delete, 117},  {GDK_KEY_F3, 99},
        {GDK_KEY_Escape, 53},    {GDK_KEY_Tab, 48},      {GDK_KEY_a, 0},
        {GDK_KEY_A, 0},          {GDK_KEY_z, 6},         {GDK_KEY_1, 18},
        {GDK_KEY_Up, 126},       {GDK_KEY_Left, 123},    {GDK_KEY_Hiragana, ui::KeyCode::kUnknown},
    };
    for (const Row &row : rows) {
        // A failure prints the key value in hexadecimal, as the GDK header lists them.
        EXPECT_EQ(ui::gtk::keyCodeForKeyval(row.keyval), row.code) << std::hex << row.keyval;
    }
}

}  // namespace

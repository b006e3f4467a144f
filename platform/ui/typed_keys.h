/*
 * typed_keys.h: whether a key event types text (private to the UI layer; the text field and
 * the table's type-select both ask it).
 */
#ifndef PLATFORM_UI_TYPED_KEYS_H
#define PLATFORM_UI_TYPED_KEYS_H

#include "platform/ui_types.h"

namespace platform::ui {

// Whether a key's characters are text to insert: no control characters (so no function keys'
// private characters), not with Control or Command.
inline bool typesText(const Event &event) {
    if (event.characters.empty()) return false;
    if ((event.modifierFlags & (ModifierFlag::kControl | ModifierFlag::kCommand)) != 0) {
        return false;
    }
    const auto first = static_cast<unsigned char>(event.characters[0]);
    return first >= 0x20 && first != 0x7F;
}

}  // namespace platform::ui

#endif

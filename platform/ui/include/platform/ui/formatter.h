/*
 * platform/ui/formatter.h: the formatter a text field consults while the user types.
 *
 *   Answers           EditAnswer (accept, refuse, replace)
 *   Formatter         Formatter (stringForObjectValue, getObjectValue, isPartialStringValid,
 *                     attributedStringForObjectValue)
 *
 * A text field holds an object value and shows it as text. Its formatter turns the value into
 * the text shown, reads the value back from the text, and checks every edit before the field
 * takes it: the edit is accepted, refused (the field keeps the text it had), or refused with a
 * replacement text that the field shows in place of the typed one.
 *
 * The framework's formatters implement it, and the ui layer's text fields (TextField,
 * platform/ui_controls.h) drive it.
 */
#ifndef PLATFORM_UI_FORMATTER_H
#define PLATFORM_UI_FORMATTER_H

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/export.h"
#include "platform/ui_text.h"

namespace platform::ui {

/*
 * EditAnswer: the answer of an edit check.
 *   accept    the field takes the proposed text
 *   refuse    the field keeps the text it had before the edit
 *   replace   the field shows replacement in place of the proposed text
 */
struct EditAnswer {
    enum class Kind { accept, refuse, replace };

    Kind kind = Kind::accept;
    std::string replacement; /* the text to show; empty unless kind is replace */

    static EditAnswer accept() { return {Kind::accept, {}}; }
    static EditAnswer refuse() { return {Kind::refuse, {}}; }
    static EditAnswer replace(std::string text) { return {Kind::replace, std::move(text)}; }

    bool operator==(const EditAnswer &) const = default;
};

/*
 * Formatter: the four operations through which a text field drives its formatter. Object
 * values are texts (UTF-8), or nothing for the absent value.
 */
class VQ_PLATFORM_API Formatter {
public:
    using ObjectValue = std::optional<std::string>;

    virtual ~Formatter() = default;

    /* stringForObjectValue: the text the field shows for the value, or nothing. */
    virtual std::optional<std::string> stringForObjectValue(const ObjectValue &value) const = 0;

    /*
     * getObjectValue: sets value to the value the text stands for; true on success. On failure
     * a formatter may describe the reason through errorDescription when it is given.
     */
    virtual bool getObjectValue(ObjectValue &value, std::string_view text,
                                std::string *errorDescription) const = 0;

    /*
     * isPartialStringValid: the edit check. proposed is the whole text the edit would leave in
     * the field, original the whole text before it (both UTF-8).
     */
    virtual EditAnswer isPartialStringValid(std::string_view proposed,
                                            std::string_view original) const = 0;

    /*
     * attributedStringForObjectValue: styled text for the value, or nothing for the field's
     * plain text display with its default attributes (which may be absent).
     */
    virtual std::shared_ptr<const AttributedString> attributedStringForObjectValue(
        const ObjectValue &value, const TextAttributes *defaultAttributes) const = 0;
};

}  // namespace platform::ui

#endif

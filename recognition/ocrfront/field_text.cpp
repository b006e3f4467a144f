/*
 * field_text.cpp: the collection of an item's characters from the recognised fields, and the
 * delivery of its UTF-8 text.
 *
 *   attributeMatches, collectFieldText, collectFieldTextBox, deliverText, treatmentLanguage
 */
#include "field_text.h"

#include <algorithm>
#include <cstring>

#include "front_state.h"

namespace ocrfront {

// Picks the characters of one item out of the recognised fields and hands finished text to a
// caller's buffer. collectFieldTextBox walks the list, filters with attributeMatches and appends
// codes; collectFieldText is the same walk without a box. deliverText and treatmentLanguage serve
// the later steps, the copy and the choice of language.
bool attributeMatches(int16_t attribute, int request) {
    const auto a = static_cast<uint16_t>(attribute);
    if (request < 0) return false;
    // Request 87 ('W') accepts attributes 87, 343 and 599, while request 343 accepts 343 alone.
    if (request < 256) return (a & 0xFF) == request;
    return a == request;
}

int collectFieldTextBox(const FLD *list, char *buffer, size_t size, int limit, int request,
                        FieldBox *box) {
    if (list == nullptr || size == 0) return 0;
    // Appending starts at the existing terminator, so the buffer must already hold a terminated
    // string.
    size_t length = std::strlen(buffer);
    int taken = 0;
    forEachResultChar(list, [&](const RECG *r) {
        if (!attributeMatches(r->attr, request)) return true;
        if (taken >= limit) return false;
        const auto high = static_cast<char>(r->outCode >> 8);
        const auto low = static_cast<char>(r->outCode & 0xFF);
        const size_t bytes = high == 0 ? 0 : low == 0 ? 1 : 2;
        // Stops before a character would be split or the terminator lost: with size 5 and length
        // 3, two bytes need 6.
        if (length + bytes + 1 > size) return false;
        if (bytes > 0) buffer[length++] = high;
        if (bytes > 1) buffer[length++] = low;
        buffer[length] = '\0';
        ++taken;
        if (box != nullptr) {
            box->left = std::min(box->left, r->box[0]);
            box->top = std::min(box->top, r->box[1]);
            box->right = std::max(box->right, r->box[2]);
            box->bottom = std::max(box->bottom, r->box[3]);
        }
        return true;
    });
    return taken;
}

int collectFieldText(const FLD *list, char *buffer, size_t size, int limit, int request) {
    return collectFieldTextBox(list, buffer, size, limit, request, nullptr);
}

void deliverText(const char *utf8, size_t n, char *buffer, int *length) {
    if (buffer == nullptr) {
        *length = static_cast<int>(n);
        return;
    }
    // With room for 6, a text of 4 bytes is followed by 2 zeros; a negative length counts as no
    // room.
    const size_t room = *length > 0 ? static_cast<size_t>(*length) : 0;
    const size_t copied = std::min(n, room);
    std::memcpy(buffer, utf8, copied);
    std::memset(buffer + copied, 0, room - copied);
}

int treatmentLanguage() {
    const OCRFrontState &s = frontState();
    const int option = s.options.language;
    if (!s.resultPresent || buildOfLanguage(option) == buildOfLanguage(s.resultLanguage)) {
        return option;
    }
    return s.resultLanguage;
}

}  // namespace ocrfront

/*
 * field_text.h: the texts of the recognised characters that carry an item's attribute, and the
 * delivery of an item's UTF-8 text.
 *
 *   Requests       kLetterRequestLimit, attributeMatches
 *   Collection     forEachResultChar, FieldBox, collectFieldText, collectFieldTextBox
 *   Delivery       deliverText
 *   Languages      treatmentLanguage
 *
 * A request is a letter (below 256), which matches every character whose attribute's low byte
 * is that letter, or an exact 16-bit attribute (W+256, m+512, ...); a negative request matches
 * nothing. A character's text is its final code (outCode): two bytes, high byte first; a code
 * whose low byte is 0 is a single-byte character (Latin output) and gives its high byte alone;
 * a code whose high byte is 0 gives nothing but still counts.
 */
#ifndef OCRFRONT_FIELD_TEXT_H
#define OCRFRONT_FIELD_TEXT_H

#include <cstddef>
#include <cstdint>

#include "enomen.h"

namespace ocrfront {

/* Characters one collection takes at most. */
constexpr int kCollectLimit = 512;

bool attributeMatches(int16_t attribute, int request);

/* Visits the result characters of every field and line of list in list order; visit returns
 * false to stop the walk. */
template <typename Visit>
void forEachResultChar(const FLD *list, Visit visit) {
    if (list == nullptr) return;
    for (const FLD *f = list->Np; f != list && f != nullptr; f = f->Np) {
        const LINE_FLD *lines = f->Lp;
        if (lines == nullptr) continue;
        for (const LINE_FLD *l = lines->Np; l != lines && l != nullptr; l = l->Np) {
            const RECG *chars = l->Rrp;
            if (chars == nullptr) continue;
            for (const RECG *r = chars->Np; r != chars && r != nullptr; r = r->Np) {
                if (!visit(r)) return;
            }
        }
    }
}

/* A box of characters: left, top, right, bottom (empty: 1,048,575, 1,048,575, 0, 0). */
struct FieldBox {
    int32_t left = 1048575;
    int32_t top = 1048575;
    int32_t right = 0;
    int32_t bottom = 0;
};

/*
 * collectFieldText: appends to the text in buffer (of size bytes) the characters of every
 * field, line and character of list, in list order, whose attribute matches request, until
 * limit characters were taken or the buffer is full.
 *   Return: the characters taken
 */
int collectFieldText(const FLD *list, char *buffer, size_t size, int limit, int request);
/* The same, and the box of the characters taken widened into box. */
int collectFieldTextBox(const FLD *list, char *buffer, size_t size, int limit, int request,
                        FieldBox *box);

/*
 * deliverText: an item's UTF-8 text of n bytes to the caller of getOCRResult: with a null
 * buffer *length receives n; else at most *length bytes are copied, zero bytes after a
 * shorter text, no terminator when it fills them.
 */
void deliverText(const char *utf8, size_t n, char *buffer, int *length);

/*
 * The language whose treatment the items of the last result get: the language option when it
 * is served by the build that made the result (1 and 2 choose between themselves), else the
 * language of that run.
 */
int treatmentLanguage();

/* The item texts of the Chinese and Korean builds (foreign_results.cpp). */
int foreignResultText(int item, char *buffer, int *length, int language);

}  // namespace ocrfront

#endif

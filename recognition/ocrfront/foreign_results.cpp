/*
 * foreign_results.cpp: the contact items of a Chinese or Korean card.
 *
 *   foreignResultText
 *
 * The items come from the same attribute codes as those of a Japanese card, with no readings,
 * no address split, no postcode correction and no extension cut: the texts are GB or KS X 1001
 * codes and convert through plane 1 or 2 of the "codeconv" table.
 */
#include <cstring>

#include "code_conversion.h"
#include "field_text.h"
#include "front_state.h"
#include "ocrfront14.h"
#include "text_cleanup.h"

namespace ocrfront {

namespace {

enum class Foreign { Plain, Phone, Short, FullName };

struct ForeignEntry {
    int item;
    int code;
    Foreign treatment;
};

constexpr int blockCode(char upper, int block) {
    return block == 0 ? upper : (upper - 'A' + 'a') + (block == 1 ? 512 : 768);
}

#define OCRFRONT_FOREIGN_BLOCK(b)                             \
    {101 + 100 * b, blockCode('M', b), Foreign::Plain},       \
        {102 + 100 * b, blockCode('O', b), Foreign::Short},   \
        {103 + 100 * b, blockCode('Q', b), Foreign::Plain},   \
        {104 + 100 * b, blockCode('R', b), Foreign::Plain},   \
        {105 + 100 * b, blockCode('S', b), Foreign::Plain},   \
        {106 + 100 * b, blockCode('T', b), Foreign::Plain},   \
        {107 + 100 * b, blockCode('U', b), Foreign::Phone},   \
        {108 + 100 * b, blockCode('V', b), Foreign::Phone}, { \
        109 + 100 * b, -(109 + 100 * b), Foreign::Plain       \
    }

constexpr ForeignEntry kForeignItems[] = {
    {1, 'A', Foreign::Plain},        {2, 'B', Foreign::Plain},
    {3, 'A', Foreign::Plain},        {4, 'B', Foreign::Plain},
    {5, 'C', Foreign::Plain},        {6, 'C', Foreign::Plain},
    {7, 'D', Foreign::Plain},        {8, 'E', Foreign::Plain},
    {9, 'W' + 256, Foreign::Phone},  {21, 'W' + 512, Foreign::Phone},
    {31, 'W' + 768, Foreign::Phone}, {10, 'X' + 256, Foreign::Short},
    {22, 'X' + 512, Foreign::Short}, {32, 'X' + 768, Foreign::Short},
    {11, 'Z' + 256, Foreign::Short}, {23, 'Z' + 512, Foreign::Short},
    {33, 'Z' + 768, Foreign::Short}, {12, 'y' + 256, Foreign::Plain},
    OCRFRONT_FOREIGN_BLOCK(0),       OCRFRONT_FOREIGN_BLOCK(1),
    OCRFRONT_FOREIGN_BLOCK(2),       {1001, 'A', Foreign::FullName},
    {1002, 'A', Foreign::FullName},
};

/* text = op(text). */
template <class Op>
void apply(char *text, Op op) {
    char out[kItemTextBytes];
    op(text, out, sizeof out);
    std::memcpy(text, out, sizeof out);
}

}  // namespace

/*
 * foreignResultText: getOCRResult of language 3 or 4.
 *   Return: 0; -8 not started; -9 no result; -1 an item not in the table
 * Notes:
 *   1. The extension items ask for codes no character carries: their text is empty.
 */
int foreignResultText(int item, char *buffer, int *length, int language) {
    const OCRFrontState &s = frontState();
    if (!s.initialised) return OCR_ERR_NOT_INITIALISED;
    if (!s.resultPresent) return OCR_ERR_NO_RESULT;
    const ForeignEntry *e = nullptr;
    for (const ForeignEntry &entry : kForeignItems) {
        if (entry.item == item) e = &entry;
    }
    if (e == nullptr) return OCR_ERR_PARAM;

    const FLD *fields = s.cells.layoutFld;
    char text[kItemTextBytes] = {};
    collectFieldText(fields, text, sizeof text, kCollectLimit, e->code);
    const bool clean = s.options.deleteMultiByteChar == 1;
    switch (e->treatment) {
        case Foreign::Plain:
            break;
        case Foreign::Phone:
        case Foreign::Short:
            if (clean) {
                apply(text, gbksFullWidthToAscii);
                apply(text, gbksDeleteMultiByteChars);
                if (e->treatment == Foreign::Phone) apply(text, trimPhoneNumber);
                apply(text, asciiToGbksFullWidth);
            }
            break;
        case Foreign::FullName:
            if (s.options.spacer == 1) {
                std::strcat(text, "\xA1\xA1");
            } else if (s.options.spacer == 2) {
                std::strcat(text, " ");
            }
            collectFieldText(fields, text, sizeof text, kCollectLimit, 'B');
            break;
    }
    char utf8[3 * kItemTextBytes + 1] = {};
    const size_t n = gbksToUtf8(text, utf8, sizeof utf8, language == 3 ? kChineseSet : kKoreanSet,
                                s.options.alphaNumericToHankaku);
    deliverText(utf8, n, buffer, length);
    return OCR_OK;
}

}  // namespace ocrfront

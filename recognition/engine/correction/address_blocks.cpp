/*
 * address_blocks.cpp: the numbering of a card's address blocks.
 *
 *   countAddressGroups    address groups of the text
 *   numberAddressBlocks   final step bytes of address, place-name, telephone and postcode runs
 *
 * Field selection groups address parts, place names and telephone numbers into blocks by
 * their step bytes; these walks give the bytes their final values: the addresses 1, 2, 3 ...
 * in reading order, office and place names the number after the address before them, the
 * telephone and fax numbers the block of the address they follow, postcodes their own count.
 */
#include "correction/phone_postal_stage.h"

#include "correction.h"
#include "correction/items_stage.h"
#include "enomen_kinds.h"
#include "text_walk.h"

namespace eng {
namespace {

bool isAddressKind(uint8_t kind) {
    return kind >= 'Q' && kind <= 'T';
}

/* Walk 1: address groups numbered 1, 2, ... in reading order. */
void numberAddressGroups(Cursor c) {
    bool started = false;
    int8_t s = 0, b = 1;
    do {
        if (!isAddressKind(kindByte(c.recg))) continue;
        const int8_t own = stepByte(c.recg);
        if (!started) {
            started = true;
            s = own;
        } else if (own != s) {
            ++b;
            s = own;
        }
        setStepByte(c.recg, b);
    } while (c.next() != 0);
}

/* Walk 2: runs of office and place names continue the numbering of the address before. */
void numberPlaceRuns(Cursor c) {
    int8_t counter = 1;
    bool inRun = false;
    do {
        const uint8_t kind = kindByte(c.recg);
        if (kind == 'M') {
            setStepByte(c.recg, counter);
            inRun = true;
            continue;
        }
        if (inRun) ++counter;
        inRun = false;
        if (isAddressKind(kind)) counter = static_cast<int8_t>(stepByte(c.recg) + 1);
    } while (c.next() != 0);
}

/* Walk 3: telephone and fax characters take the block of the address they follow. */
void numberPhoneRuns(Cursor c, int addresses, int phones) {
    const bool renumber = addresses > 1 && phones > 1;
    bool seenAddress = false, inBlock = false, faxSeen = false;
    int8_t s = 0, g = 1;
    do {
        const uint8_t kind = kindByte(c.recg);
        if (isAddressKind(kind)) {
            const int8_t own = stepByte(c.recg);
            if (inBlock && own != s) {
                ++g;
                inBlock = false;
            }
            if (!inBlock) {
                inBlock = true;
                faxSeen = false;
                s = own;
            }
            seenAddress = true;
            continue;
        }
        if (isPhoneOrLabelKind(kind, nullptr) == 0) continue;
        if (!seenAddress) {
            if (addresses < phones) setStepByte(c.recg, static_cast<int8_t>(addresses));
            continue;
        }
        if (!inBlock) continue;
        if (kind == 'U' && faxSeen) {
            ++g;
            inBlock = false;
            continue;
        }
        if (kind == 'V') faxSeen = true;
        if (renumber) setStepByte(c.recg, g);
    } while (c.next() != 0);
}

/* Walk 4: postcode runs numbered on their own. */
void numberPostcodeRuns(Cursor c) {
    int8_t counter = 1;
    bool inRun = false;
    int8_t runStep = 0;
    do {
        if (kindByte(c.recg) != 'O') {
            if (inRun) ++counter;
            inRun = false;
            continue;
        }
        const int8_t own = stepByte(c.recg);
        if (inRun && own != runStep) ++counter;
        if (!inRun || own != runStep) runStep = own;
        inRun = true;
        setStepByte(c.recg, counter);
    } while (c.next() != 0);
}

}  // namespace
}  // namespace eng

using namespace eng;

extern "C" {

int16_t countAddressGroups(FLD *list, int language) {
    Cursor c;
    if (!firstWalkChar(list, &c)) return 0;
    int16_t count = 0;
    bool inGroup = false;
    int8_t s = 0;
    uint8_t lastKind = 0;
    do {
        RECG *r = c.recg;
        const uint8_t kind = kindByte(r);
        lastKind = kind;
        if (!inGroup) {
            if (isAddressKind(kind)) {
                inGroup = true;
                s = stepByte(r);
            }
            continue;
        }
        if (isAddressKind(kind)) {
            if (stepByte(r) != s) {
                ++count;
                s = stepByte(r);
            }
            continue;
        }
        const RECG *after = charAfter(r, c.recgHead);
        const bool keeps = (language == 2 && isSpaceCode(firstCode(r))) ||
                           (kind == '8' && after != nullptr && kindByte(after) == 'T');
        if (!keeps) {
            ++count;
            inGroup = false;
        }
    } while (c.next() != 0);
    if (inGroup && isAddressKind(lastKind)) ++count;
    return count;
}

int numberAddressBlocks(FLD *list, int language) {
    Cursor start;
    if (!firstWalkChar(list, &start)) return 0;
    const int addresses = countAddressGroups(list, language);
    const int phones = scanKindUVItems(list);
    numberAddressGroups(start);
    numberPlaceRuns(start);
    numberPhoneRuns(start, addresses, phones);
    numberPostcodeRuns(start);
    return 1;
}

}  // extern "C"

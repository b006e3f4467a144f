/*
 * enomen_kinds.h: the item kind codes that a recognised character carries.
 *
 *   Kind codes          KIND_LAST_NAME ... KIND_LOGO_TEXT, KIND_NONE
 *   Address blocks      kindAnyBlock, kindSecondBlock
 *   The attr word       kindByte, stepByte, setKindByte, setStepByte
 *
 * Every RECG names the contact item it belongs to with a one-byte kind code, the low byte of
 * its attr word; the high byte is the signed step byte, which after field selection holds the
 * instance (1 to 5) of the kind the character belongs to, so that a card with two telephone
 * numbers keeps them apart. Post-correction gives the first codes, field selection refines
 * them and the front end collects the characters of one code into a result item. This is the
 * one table of the codes; the engine, field selection and the front end include it.
 *
 * Lower-case address and telephone codes are the same items in the card's second address
 * block. Codes without a name here ('F', 'H', 'J', 'K', 'f', 'h', 'j', 'k', 'l', 'n', 'w',
 * 'x', 'z') are free.
 */
#ifndef ENOMEN_KINDS_H
#define ENOMEN_KINDS_H

#include <stdint.h>

#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

enum {
    KIND_NONE = 0, /* never set */

    /* Names and their readings. */
    KIND_LAST_NAME = 'A',
    KIND_FIRST_NAME = 'B',
    KIND_LAST_NAME_READING = 'a',  /* kana reading of the last name */
    KIND_FIRST_NAME_READING = 'b', /* kana reading of the first name */
    KIND_LAST_NAME_LATIN = 'd',    /* last name in Latin letters */
    KIND_FIRST_NAME_LATIN = 'e',   /* first name in Latin letters */

    /* Organisation. */
    KIND_COMPANY = 'C',
    KIND_COMPANY_FORM = 'c', /* during classification: a company name holding a legal form */
    KIND_TITLE = 'D',
    KIND_DEPARTMENT = 'E',

    /* Contact items outside the address blocks. */
    KIND_MOBILE = 'W',
    KIND_MAIL = 'X',
    KIND_URL = 'Z',
    KIND_BBS_ID = 'Y',   /* identifier of a bulletin-board service */
    KIND_SKYPE_ID = 'y', /* Skype identifier behind its label word */

    /* The first address block (the second block has the lower-case codes). */
    KIND_PLACE = 'M', /* office or place name */
    KIND_COUNTRY = 'I',
    KIND_POSTCODE = 'O', /* postcode digits and hyphen */
    KIND_PREFECTURE = 'Q',
    KIND_CITY = 'R',     /* city, ward, county, town or village */
    KIND_STREET = 'S',   /* town part and street number */
    KIND_BUILDING = 'T', /* building name, floor */
    KIND_TEL = 'U',
    KIND_FAX = 'V',
    KIND_ADDRESS_OTHER = 'P', /* address text not taken as prefecture, city or street */

    KIND_PLACE_2 = 'm',
    KIND_COUNTRY_2 = 'i',
    KIND_POSTCODE_2 = 'o',
    KIND_PREFECTURE_2 = 'q',
    KIND_CITY_2 = 'r',
    KIND_STREET_2 = 's',
    KIND_BUILDING_2 = 't',
    KIND_TEL_2 = 'u',
    KIND_FAX_2 = 'v',
    KIND_ADDRESS_OTHER_2 = 'p',

    /* Label words and the rest. */
    KIND_TEL_LABEL = '1',
    KIND_FAX_LABEL = '2',
    KIND_TELEX = '3', /* telex label word and telex number */
    KIND_MOBILE_LABEL = '4',
    KIND_MAIL_LABEL = '5',   /* mail or web label word, also the mail mark before an address */
    KIND_ATTRIBUTE = '6',    /* other attribute (agency words and the like) */
    KIND_UNDETERMINED = '7', /* not assigned to any item */
    KIND_DROP = '8',         /* noise, stray symbols, separators */
    KIND_DECORATION = '9',   /* decoration or bracket symbol beside a building name */
    KIND_IN_ADDRESS = '0',   /* name, company or title characters inside an address line */
    KIND_SPACE = 'L',        /* full-width space */
    KIND_DIGITS = 'N',
    KIND_LOGO = 'G',     /* logo or picture */
    KIND_LOGO_TEXT = 'g' /* logo-like text */
};

/* The code with bit 0x20 cleared: 'u' and 'U' alike, where a rule means "any block". */
static inline uint8_t kindAnyBlock(uint8_t code) {
    return (uint8_t)(code & ~0x20);
}

/* The second block's code of a first-block letter ('U' gives 'u'). */
static inline uint8_t kindSecondBlock(uint8_t code) {
    return (uint8_t)(code | 0x20);
}

/* The kind code: the low byte of attr. */
static inline uint8_t kindByte(const RECG *recg) {
    return (uint8_t)((uint16_t)recg->attr & 0xFF);
}

/* The step byte: the high byte of attr, signed. */
static inline int8_t stepByte(const RECG *recg) {
    return (int8_t)(uint8_t)((uint16_t)recg->attr >> 8);
}

/* Sets the kind code; the step byte stays. */
static inline void setKindByte(RECG *recg, uint8_t code) {
    recg->attr = (int16_t)(((uint16_t)recg->attr & 0xFF00) | code);
}

/* Sets the step byte; the kind code stays. */
static inline void setStepByte(RECG *recg, int8_t step) {
    recg->attr = (int16_t)(((uint16_t)recg->attr & 0x00FF) | ((uint16_t)(uint8_t)step << 8));
}

#ifdef __cplusplus
}
#endif

#endif

/*
 * ocrfront14.h: the chief header of the card-to-text front end (libocrfront14).
 *
 * The front end is the one entry through which the desktop application turns a card image into
 * contact items, each handed back as UTF-8 text. Its exported functions are marked with
 * OCRFRONT14_API; its internal operations (the conversion to UTF-8, code_conversion.h, and the
 * text clean-up and width conversions, text_cleanup.h) live in namespace ocrfront.
 */
#ifndef OCRFRONT14_H
#define OCRFRONT14_H

#define OCRFRONT14_API __attribute__((visibility("default")))

#endif

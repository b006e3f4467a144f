/*
 * telegram_printing.h: a telegram object printed field by field.
 *
 *   Printing          printTelegram
 */
#ifndef VQ3_TELEGRAM_PRINTING_H
#define VQ3_TELEGRAM_PRINTING_H

#include <ostream>

#include "vq/telegram.h"

/*
 * printTelegram: one "name: value" line per field: the class, the header fields, then the
 * properties of its class in their order (flags of the status reply by name, trouble records
 * of the error log one a line, image sizes of the card-image reply).
 */
void printTelegram(const vq::ZQBaseTarvikTelegram &telegram, std::ostream &out);

#endif

/*
 * reply_printing.h: the driver's reply structures shown field by field (vq3-usb).
 *
 *   replyCapacity, printReply
 */
#ifndef VQ3_USB_REPLY_PRINTING_H
#define VQ3_USB_REPLY_PRINTING_H

#include <cstdint>
#include <ostream>
#include <vector>

/* replyCapacity: the reply structure's size for a selector (0 for those without one). */
size_t replyCapacity(uint32_t selector);

/* printReply: one "name: value" line per field of the selector's reply structure; mapped
 * entries and images by their size ("logAddress: 60 bytes mapped", "none" for address 0). */
void printReply(std::ostream &out, uint32_t selector, const std::vector<uint8_t> &reply);

#endif

/*
 * provisional.cpp: stand-ins for the operations of the front end that are not built yet.
 *
 *   gbksFullWidthToAscii (the Chinese and Korean result path)
 *
 * Each keeps its final name and arguments with a plain body, so its callers are complete; the
 * work that builds the operation replaces the body here.
 */
#include "sjis_text.h"
#include "text_cleanup.h"

namespace ocrfront {

/* Plain body: the text is copied unchanged (as far as it fits). */
size_t gbksFullWidthToAscii(const char *source, char *destination, size_t destinationSize) {
    TextOut out(destination, destinationSize);
    for (const char *s = source; *s != '\0' && out.putByte(*s); ++s) {
    }
    return out.length();
}

}  // namespace ocrfront

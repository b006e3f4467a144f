/*
 * engine_lines.cpp: the lines the engine read in the front end's last run (engine_lines.h).
 *
 *   engineLines
 */
#include "engine_lines.h"

#include <cstdio>
#include <cstdlib>

#include "card_writers.h"
#include "front_state.h"

namespace vq3ocr {

// Dumps the last run's field text into a memory stream and cuts it at newlines, skipping empty
// lines; a missing result or a stream that cannot be opened gives an empty list.
std::vector<std::string> engineLines() {
    const ocrfront::OCRFrontState &state = ocrfront::frontState();
    if (!state.resultPresent) return {};
    char *buffer = nullptr;
    size_t size = 0;
    FILE *text = open_memstream(&buffer, &size);
    if (text == nullptr) return {};
    ocrfront::writeFieldText(text, state.cells.layoutFld);
    // The stream settles buffer and size only when flushed or closed, so this precedes the split.
    std::fclose(text);
    std::vector<std::string> lines;
    for (size_t start = 0; start < size;) {
        size_t end = start;
        while (end < size && buffer[end] != '\n') ++end;
        if (end > start) lines.emplace_back(buffer + start, end - start);
        start = end + 1;
    }
    std::free(buffer);
    return lines;
}

}  // namespace vq3ocr

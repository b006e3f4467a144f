/*
 * wq_dictionary_layout.h: the two leaf layouts of the word, reading and postcode dictionary
 * family, shared by its reader and by the data-file writers.
 *
 *   Short   leaf entries of 4 bytes: second character and a u16 offset from the leaf's base
 *   Long    leaf entries of 6 bytes: second character and a u32 offset
 */
#ifndef WQ_DICTIONARY_LAYOUT_H
#define WQ_DICTIONARY_LAYOUT_H

namespace wqdic {

enum class Layout { Short, Long };

}  // namespace wqdic

#endif

/*
 * datafiles/charkind_writer.h: the writer of the character-kind set files "charkind.N".
 *
 *   charKindText
 *
 * A set file is text in the set grammar: only characters inside groups ( ) count, "0x" and four
 * hexadecimal digits stand for a code and a - between two codes allows the range.
 */
#ifndef DATAFILES_CHARKIND_WRITER_H
#define DATAFILES_CHARKIND_WRITER_H

#include <cstdint>
#include <string>
#include <vector>

namespace datafiles {

/*
 * charKindText: the text of a set that allows exactly the given codes.
 *   Return: one group a line, each a run of consecutive codes ("(0x824F-0x8258)") or a single
 *           code ("(0x8140)"), ascending; duplicates are merged and the code 0, which the
 *           grammar cannot name, is left out
 */
std::string charKindText(std::vector<uint16_t> codes);

}  // namespace datafiles

#endif

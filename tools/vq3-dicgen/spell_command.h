/*
 * spell_command.h: vq3-dicgen spell WORDLIST OUT, the spelling dictionary of a word list.
 */
#ifndef VQ3_DICGEN_SPELL_COMMAND_H
#define VQ3_DICGEN_SPELL_COMMAND_H

#include <string_view>
#include <vector>

namespace dicgen {

/* Exit status: 0 written, 1 the list cannot be read or the file cannot be written, 2 usage. */
int runSpell(const std::vector<std::string_view> &args);

}  // namespace dicgen

#endif

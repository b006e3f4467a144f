/*
 * spell_command.cpp: vq3-dicgen spell WORDLIST OUT.
 *
 * Reads one word a line; a word of ASCII letters only is kept in upper case (others, such as
 * possessives or accented words, are passed over) and written with writeSpellDic as a
 * "SpellCard" file: header, word trie, length entries and letter-pair tables. Prints the
 * number of words kept.
 */
#include "spell_command.h"

#include <cstdio>
#include <fstream>
#include <string>

#include "classifiers/spelling_stage.h"

namespace dicgen {

namespace {

bool upperWord(std::string &word) {
    if (!word.empty() && word.back() == '\r') word.pop_back();
    if (word.empty() || word.size() > 64) return false;
    for (char &c : word) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
        if (c < 'A' || c > 'Z') return false;
    }
    return true;
}

}  // namespace

int runSpell(const std::vector<std::string_view> &args) {
    if (args.size() != 2) {
        std::fprintf(stderr, "usage: vq3-dicgen spell WORDLIST OUT\n");
        return 2;
    }
    const std::string list(args[0]), out(args[1]);
    std::ifstream in(list);
    if (!in) {
        std::fprintf(stderr, "vq3-dicgen: %s: cannot be read\n", list.c_str());
        return 1;
    }
    std::vector<std::string> words;
    for (std::string line; std::getline(in, line);)
        if (upperWord(line)) words.push_back(line);
    std::vector<const char *> pointers;
    for (const std::string &w : words) pointers.push_back(w.c_str());
    const int status =
        writeSpellDic(pointers.data(), static_cast<int32_t>(pointers.size()), out.c_str());
    if (status != 1) {
        std::fprintf(stderr, "vq3-dicgen: %s: not written (status %d)\n", out.c_str(), status);
        return 1;
    }
    std::printf("%zu words\n", words.size());
    return 0;
}

}  // namespace dicgen

/*
 * lattice_words.h: the words of a Latin line as the straightening of italic words sees them
 * (word_slant.cpp), for its tests.
 *
 *   eng::LatticeWord, eng::joinLatticeWords, eng::oldWordScore, eng::takesWordReading
 */
#ifndef ENOMEN_LATTICE_WORDS_H
#define ENOMEN_LATTICE_WORDS_H

#include <vector>

#include "enomen_records.h"

namespace eng {

/* A run of records between space records, with its box (the line's top and bottom), slant and
 * the number of words joined into it. */
struct LatticeWord {
    RECG *first = nullptr;
    RECG *last = nullptr;
    LINE_FLD box{}; /* only the box is used */
    int slant = 0;
    int joined = 1;
};

/* Neighbours of like slant become one word: both at most 3 (slant 0); or, unless an italic word
 * is followed by an upright one, slants at most 5 apart (slant weighted by the joined width and
 * the right word's width). */
void joinLatticeWords(std::vector<LatticeWord> &words);
/* The mean first distance of first .. last (symbols 1.2 times, spaces of distance 0 left out);
 * 5000 for a single record or nothing countable. */
int oldWordScore(const RECG *first, const RECG *last);
/* A joined word is always taken; another when the new score is lower, or its reading has at
 * least 5 characters of which fewer than a fifth are marks. */
bool takesWordReading(int joined, int oldScore, int newScore, int n, int marks);

}  // namespace eng

#endif

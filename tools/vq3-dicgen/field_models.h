/*
 * field_models.h: the two models of field selection's statistical stages, counted on cards
 * the generator lays out with known items.
 *
 *   Cards        trainingCards, kFieldModelCards
 *   Name model   countNameStatistics ("statistics.data")
 *   Pair model   countCompanyPairs ("bigram.data")
 *   The build's part writeFieldModels
 *
 * The cards are vq3-makecard's Japanese cards in today's layout, drawn from the training part of
 * the sample list in the training faces (the wide layouts, the held-out words and faces are
 * kept for measuring). Each card is moved about the card and its type scaled by a drawn amount,
 * so the name model learns an area of the card rather than one spot. Nothing is rendered: the
 * character boxes come from the printed lines' positions and em sizes.
 *
 * The name model counts, for every character of a card, where it lies on the card (7 x 7
 * grid), its size relative to the card's height, its size relative to the company name's
 * characters and the classes of the blocks before and after it; entry 0 counts the name's
 * characters, entry 12 all characters, entries 1 to 10 the characters of each class. The pair
 * model counts the neighbouring characters of the company names, per million pairs (a
 * character per million characters), so that its counts do not depend on the number of cards.
 */
#ifndef VQ3_DICGEN_FIELD_MODELS_H
#define VQ3_DICGEN_FIELD_MODELS_H

#include <cstdint>
#include <string>
#include <vector>

#include "card_set.h"
#include "datafiles/pair_model_writer.h"
#include "datafiles/statistics_writers.h"
#include "samples.h"

namespace dicgen {

/* The cards each profile counts. */
constexpr int kFieldModelCards[2] = {1500, 12000}; /* ci, full */

/* count Japanese cards of today's layout from the samples, moved and scaled by the seeded
 * generator. */
std::vector<makecard::CardContent> trainingCards(const makecard::SampleList &samples, int count,
                                                 uint64_t seed);

datafiles::NameStatistics countNameStatistics(const std::vector<makecard::CardContent> &cards);
datafiles::CharacterPairs countCompanyPairs(const std::vector<makecard::CardContent> &cards);

/* Reads the training part of folder's "samples.txt" and writes "statistics.data" and
 * "bigram.data" into folder: 0, or 1 after printing why to stderr. */
int writeFieldModels(const std::string &folder, Profile profile);

}  // namespace dicgen

#endif

/*
 * second_opinion_flags.h: which codes the second-opinion table ("KwCharTbl.dat") flags.
 *
 *   kNearTieGap, ReadBack, flagReadBack, flagClasses
 *
 * The engine asks the gold classifier for a second opinion when the main classifier's best code
 * is flagged and its first two distances lie close. Every gold class is flagged: a face the
 * classifiers never saw confuses codes a training face never does (a Mincho face's 3 read as 5,
 * a wide 9 as ?), and the gold classifier, trained on other features, mostly reads them right.
 * Besides, a read-back of a training face at untrained sizes flags what the main classifier
 * confuses there that is no gold class: a wrong first code, and a right one that only just leads
 * another.
 */
#ifndef VQ3_DICGEN_SECOND_OPINION_FLAGS_H
#define VQ3_DICGEN_SECOND_OPINION_FLAGS_H

#include <cstdint>
#include <vector>

namespace dicgen {

/* A read-back whose right first code leads the next other code by fewer distance points than
 * this is a near tie: a face not trained on may tip it, so both codes ask the second opinion. */
constexpr int32_t kNearTieGap = 40;

enum class ReadBack { Wrong, Right, NearTie };

/*
 * flagReadBack: flags in the table (65535 bytes) what one level-2 read-back of a render of drawn
 * tells (codes and distances best first, count of them): a wrong first code flags drawn and that
 * code; a right first code whose next other code lies within kNearTieGap of it flags both.
 * Codes beyond the table are skipped.
 *   Return: Wrong (nothing read counts so), Right, or NearTie (right, and flagged)
 */
ReadBack flagReadBack(uint16_t drawn, const uint16_t *codes, const int16_t *dists, int32_t count,
                      std::vector<uint8_t> *table);

/* flagClasses: flags every code of classes in the table (codes beyond it skipped). */
void flagClasses(const std::vector<uint16_t> &classes, std::vector<uint8_t> *table);

}  // namespace dicgen

#endif

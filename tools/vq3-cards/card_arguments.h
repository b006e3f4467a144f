/*
 * card_arguments.h: the card fields of vq3-cards' key=value arguments and its field lines.
 *
 *   Arguments         CardArguments, readCardArguments
 *   Printing          printCard
 */
#ifndef VQ3_CARDS_CARD_ARGUMENTS_H
#define VQ3_CARDS_CARD_ARGUMENTS_H

#include <cstdint>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "vq/zq_name_card_data.h"

namespace vq3cards {

/* A card made from arguments, with the image files it names. */
struct CardArguments {
    vq::ZQNameCardData card;
    std::optional<std::string> frontImageOrg, frontImage, backImageOrg, backImage, memo;
};

/*
 * readCardArguments: the card of key=value arguments: "id", the 21 text keys, the times
 * ("createTime", "updateTime", "contactTime"), "deviceId", the flags ("star", "enabled",
 * "myCard", "sendTarget": 1 or 0), the numbers ("displayOrder", the two angles, the Brisko
 * indexes) and the image files ("frontImageOrg", "frontImage", "backImageOrg", "backImage",
 * "memoFile", a 16,384-byte memo block). Without "id" the card gets a new identifier, without times
 * the current time. (1) Throws std::invalid_argument naming the argument for an unknown key, an
 * argument without "=", a flag or number that does not read.
 */
CardArguments readCardArguments(const std::vector<std::string> &arguments);

/* printCard: the stored fields of a card, one "key: value" a line (line breaks as "\n"). */
void printCard(std::ostream &out, const vq::ZQNameCardData &card);

}  // namespace vq3cards

#endif

/*
 * box_databases.h: the vq3-olddev commands over the box and PC backup databases of the second
 * and third generations.
 *
 *   Commands          listCards, writeImage, listBackups
 */
#ifndef VQ3_OLDDEV_BOX_DATABASES_H
#define VQ3_OLDDEV_BOX_DATABASES_H

#include <string>
#include <vector>

namespace olddev {

/* The usage lines of the three commands. */
extern const char *const kBoxDatabaseUsage;

/*
 * listCards: "cards DB SERIAL --gen 2|3 [--offset N] [--count N]": the card count, then each
 * card of the page (all from the offset without --count) unscrambled with the serial number.
 * writeImage: "image DB SERIAL CARDID KIND OUT --gen 2|3": the card's image of the kind
 * (image, back, thumb1, thumb6, memo) unscrambled into OUT as stored.
 * listBackups: "backups DB --gen 2|3": each backup with its boxes (never its password).
 * The arguments follow the command's name. Status: 0 done, 1 a failure (a database that cannot
 * be read, no such image), 2 bad usage. Databases are opened read-only.
 */
int listCards(const std::vector<std::string> &arguments);
int writeImage(const std::vector<std::string> &arguments);
int listBackups(const std::vector<std::string> &arguments);

}  // namespace olddev

#endif

// The card-box command of vq3-engine: the cards on a platen scan.
#ifndef VQ3_ENGINE_CARD_COMMANDS_H
#define VQ3_ENGINE_CARD_COMMANDS_H

// vq3-engine cards SCAN [--division] [--save BASE.EXT] [--optimized | --mode N] [--mark OUT];
// argv[0] is the program.
int runCards(int argc, char **argv);

#endif

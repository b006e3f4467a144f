// The skew and direction commands of vq3-engine: the skew correction of a page, a rectangle or
// an open book, and the form direction by recognition.
#ifndef VQ3_ENGINE_SKEW_COMMANDS_H
#define VQ3_ENGINE_SKEW_COMMANDS_H

// vq3-engine deskew PAGE OUT [--region L T R B | --book] [--method N] [--dir D]; argv[0] is
// the program.
int runDeskew(int argc, char **argv);
// vq3-engine direction DATADIR PAGE
int runDirection(int argc, char **argv);

#endif

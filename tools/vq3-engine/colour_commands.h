// The colour commands of vq3-engine: representative colours, the colour binarisation and the
// colour forms.
#ifndef VQ3_ENGINE_COLOUR_COMMANDS_H
#define VQ3_ENGINE_COLOUR_COMMANDS_H

// vq3-engine colours IMAGE [--rect L T R B] [--k N]; argv[0] is the program.
int runColours(int argc, char **argv);
// vq3-engine colourbin IMAGE OUT [--rect L T R B]
int runColourBin(int argc, char **argv);
// vq3-engine colourform IMAGE OUT [--rect L T R B] [--offset N]
int runColourForm(int argc, char **argv);
// vq3-engine foreground IMAGE MASK INFOFILE [--rect L T R B]
int runForeground(int argc, char **argv);
// vq3-engine removecolours IMAGE BIN INFOFILE OUT
int runRemoveColours(int argc, char **argv);

#endif

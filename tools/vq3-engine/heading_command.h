// The heading-character command of vq3-engine.
#ifndef VQ3_ENGINE_HEADING_COMMAND_H
#define VQ3_ENGINE_HEADING_COMMAND_H

// vq3-engine heading PAGE L T R B OUT; argv[0] is the program.
int runHeading(int argc, char **argv);

#endif

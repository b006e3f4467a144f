// The distortion commands of vq3-engine: the automatic correction, the corner search, the
// perspective warp, the automatic expansion, the border-line straightening of a card photo and
// the barrel correction.
#ifndef VQ3_ENGINE_DISTORTION_COMMANDS_H
#define VQ3_ENGINE_DISTORTION_COMMANDS_H

// vq3-engine straighten IN OUT; argv[0] is the program.
int runStraighten(int argc, char **argv);
// vq3-engine corners IN
int runCorners(int argc, char **argv);
// vq3-engine warp IN OUT X0 Y0 X1 Y1 X2 Y2 X3 Y3
int runWarp(int argc, char **argv);
// vq3-engine expand IN OUT
int runExpand(int argc, char **argv);
// vq3-engine cardphoto IN OUT [--enlarge] [--barrel]
int runCardPhoto(int argc, char **argv);
// vq3-engine barrel IN OUT STRENGTH [--rect L T R B]
int runBarrel(int argc, char **argv);

#endif

/*
 * provisional.cpp: operations of the library that are not built yet.
 *
 * Every function here has its final name and arguments, so its callers are final; the bodies
 * are placeholders that change nothing. Each moves to its own source when it is built. None is
 * left at present.
 */
#include "provisional.h"

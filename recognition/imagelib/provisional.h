/*
 * provisional.h: library-internal operations whose bodies are still provisional.
 */
#ifndef VKTIMGIO_PROVISIONAL_H
#define VKTIMGIO_PROVISIONAL_H

#include "geometry_internal.h"  // vi::orderAndClampRect, for the sources that reach it here
#include "vktimgio.h"

#endif

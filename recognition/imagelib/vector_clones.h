/*
 * vector_clones.h: VI_VECTOR_CLONES, for the few loops of the library whose speed is measured
 * against other libraries.
 *
 * On x86-64 with GCC such a function is compiled three times, for the base instruction set, for
 * AVX2 (32-byte vectors) and for x86-64-v4 (AVX-512, whose narrowing, masks and comparisons
 * shorten the integer loops), and the loader picks the best copy the processor can run. The
 * copies compute the same results (no fused or reordered floating-point operations in any); only
 * the vector instructions differ. Elsewhere (Clang, which
 * does not clone function templates, or other processors) the macro is empty, and
 * VI_BYTE_SHUFFLE is not defined: the loops that shuffle bytes then take their plain form.
 */
#ifndef VKTIMGIO_VECTOR_CLONES_H
#define VKTIMGIO_VECTOR_CLONES_H

#if defined(__x86_64__) && defined(__GNUC__) && !defined(__clang__)
#define VI_VECTOR_CLONES __attribute__((target_clones("arch=x86-64-v4", "avx2", "default")))
// GCC's byte shuffle of vector values by a computed pattern (__builtin_shuffle): one
// instruction in the AVX2 and AVX-512 copies, element by element in the base copy.
#define VI_BYTE_SHUFFLE 1
#else
#define VI_VECTOR_CLONES
#endif

#endif

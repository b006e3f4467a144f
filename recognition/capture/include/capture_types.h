/*
 * capture_types.h: the types the camera capture libraries share.
 *
 *   CancelCallback   progress report and cancel request of a running operation
 *   CornerQuad       the four corners of a card in a photo
 */
#ifndef CAPTURE_TYPES_H
#define CAPTURE_TYPES_H

#include <stdint.h>

#ifdef __cplusplus
extern "C" {
#endif

/*
 * Called by a running operation after each row or band of rows it finishes: phase names the
 * kind of stage, position runs from 0 to height (the height of the image being produced), width
 * is that image's width and row points into it. Answering 0 continues; anything else cancels,
 * and the operation frees its working memory and returns -141. The enhancement library reads
 * only the low 16 bits of the answer.
 */
typedef int (*CancelCallback)(int phase, int position, int height, int width, unsigned char *row);

/* The corners of a card in image pixels: index 0 top left, 1 top right, 2 bottom right, 3 bottom
 * left. */
typedef struct CornerQuad {
    int32_t x[4];
    int32_t y[4];
} CornerQuad;

#ifdef __cplusplus
}
#endif

#endif

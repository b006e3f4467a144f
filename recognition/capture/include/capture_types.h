/*
 * capture_types.h: the types the camera capture libraries share.
 *
 *   CancelCallback   progress report and cancel request of a running operation
 */
#ifndef CAPTURE_TYPES_H
#define CAPTURE_TYPES_H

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

#ifdef __cplusplus
}
#endif

#endif

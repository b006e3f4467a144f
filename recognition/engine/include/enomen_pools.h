/*
 * enomen_pools.h: the engine's node pools.
 *
 *   Set-up and release   initNodePools, freeAllNodePools, initRunNodePool and one release
 *                        per pool (freeEngineRunNodePool ... freeRuledLinePool)
 *   Taking a node        allocEngineRunNode, allocBoxNode, allocContourNode,
 *                        allocContourPointNode, allocFld, allocLineFld, allocRecg,
 *                        allocRuledLineNode
 *   Returning a node     freeEngineRunNode, freeBoxNode, freeContourNode,
 *                        freeContourPointNode, freeFld, freeLineFld, freeRecg,
 *                        freeRuledLineNode
 *   Owned lists          freeBoxList, freeContourPointList
 *
 * Each pool allocates nodes in blocks (300 small nodes or 30 result nodes a block) kept in a
 * growing table, and threads its free nodes through one of their own links. A node is handed
 * out zeroed; a returned node keeps its contents until it is handed out again. Blocks go back
 * to the system only when the pool is freed (TerminateRecgLibrary frees them all): a node's
 * address stays valid until then.
 */
#ifndef ENOMEN_POOLS_H
#define ENOMEN_POOLS_H

#include "enomen_api.h"
#include "enomen_records.h"

#ifdef __cplusplus
extern "C" {
#endif

/* Releases every block the eight pools hold and sets their parameters and state to empty (a
 * node taken before the call is gone). */
ENOMEN_API void initNodePools(void);
/* Frees every pool: run segments, boxes, contours, contour points, fields, lines, characters,
 * ruled lines. Every node of every list is gone afterwards. */
ENOMEN_API void freeAllNodePools(void);

/*
 * initRunNodePool: restarts the run-segment pool for one labelling run (the pool is freed
 * first when it holds a table, then a table of its initial entries is allocated).
 *   Return: 1; -111 no memory for the table
 */
ENOMEN_API int initRunNodePool(void);

/* Each releases every block and the table, and resets the pool's parameters. */
ENOMEN_API void freeEngineRunNodePool(void);
ENOMEN_API void freeBoxNodePool(void);
ENOMEN_API void freeContourNodePool(void);
ENOMEN_API void freeContourPointPool(void);
ENOMEN_API void freeFldPool(void);
ENOMEN_API void freeLineFldPool(void);
ENOMEN_API void freeRecgPool(void);
ENOMEN_API void freeRuledLinePool(void);

/* Each returns a zeroed node, or null when memory ran out (the pool stays usable). */
ENOMEN_API RUN_SEG *allocEngineRunNode(void);
ENOMEN_API COMP_BOX *allocBoxNode(void);
ENOMEN_API CONTOUR *allocContourNode(void);
ENOMEN_API CONTOUR_PT *allocContourPointNode(void);
ENOMEN_API FLD *allocFld(void);
ENOMEN_API LINE_FLD *allocLineFld(void);
ENOMEN_API RECG *allocRecg(void);
ENOMEN_API RULED_LINE *allocRuledLineNode(void);

/*
 * Returning a node: the node must be out of any list; null is ignored. What the node owns is
 * released first: a box its side block (FREE) and member list, a contour its point list, a
 * field its lines, deleted pieces, deleted fields and sub-fields, a line its Rp and Rrp lists.
 * A RECG's alternatives are not followed (the list operations free them).
 */
ENOMEN_API void freeEngineRunNode(RUN_SEG *node);
ENOMEN_API void freeBoxNode(COMP_BOX *node);
ENOMEN_API void freeContourNode(CONTOUR *node);
ENOMEN_API void freeContourPointNode(CONTOUR_PT *node);
ENOMEN_API void freeFld(FLD *node);
ENOMEN_API void freeLineFld(LINE_FLD *node);
ENOMEN_API void freeRecg(RECG *node);
ENOMEN_API void freeRuledLineNode(RULED_LINE *node);

/* Releases every box of the list and its head to the pool and sets *list to null. */
ENOMEN_API void freeBoxList(COMP_BOX **list);
/* Releases every point of the list and its head to the pool and sets *list to null. */
ENOMEN_API void freeContourPointList(CONTOUR_PT **list);

#ifdef __cplusplus
}
#endif

#endif

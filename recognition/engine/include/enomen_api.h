/*
 * enomen_api.h: the export mark of the recognition engine. The library is built with hidden
 * symbols; only functions marked ENOMEN_API are visible to other libraries.
 */
#ifndef ENOMEN_API_H
#define ENOMEN_API_H

#define ENOMEN_API __attribute__((visibility("default")))

#endif

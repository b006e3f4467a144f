/*
 * wq_address.h: the chief header of the address information library (libWQ_address).
 *
 *   Lifecycle      VKT_init_address_info, VKT_post_address_info
 *
 * The front end links the library. Its two exports keep no state and return 1. Beside them the
 * library holds a reader of the address dictionary "jyuusho.dic" (address_info.h), which turns
 * a 9-digit address code into the names of its prefecture, city and town and into its old and
 * new postcodes; no export leads to it, it is there for an application that links the
 * library's objects.
 */
#ifndef WQ_ADDRESS_H
#define WQ_ADDRESS_H

#define WQ_ADDRESS_API __attribute__((visibility("default")))

#ifdef __cplusplus
extern "C" {
#endif

/* Both return 1 and do nothing else. */
WQ_ADDRESS_API int VKT_init_address_info(void);
WQ_ADDRESS_API int VKT_post_address_info(void);

#ifdef __cplusplus
}
#endif

#endif

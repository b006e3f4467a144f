/*
 * request_building.h: a request built from its name and key=value arguments.
 *
 *   Building          buildRequest
 *   Help              requestUsage
 */
#ifndef VQ3_TELEGRAM_REQUEST_BUILDING_H
#define VQ3_TELEGRAM_REQUEST_BUILDING_H

#include <memory>
#include <string>
#include <vector>

#include "vq/telegram.h"

/*
 * buildRequest: the request named by its number ("03") or its name ("auth-access-pass"), its
 * properties set from "key=value" arguments (property names; integers in decimal or 0x hex;
 * fileData as hex, or file=PATH for the firmware file). Unset properties keep the values of
 * the request's own initialiser, or 0 and empty.
 *   Throws std::invalid_argument with a message for an unknown name, key or value.
 */
std::shared_ptr<vq::ZQBaseTarvikTelegram> buildRequest(const std::string &name,
                                                       const std::vector<std::string> &arguments);

/* requestUsage: one line per request: number, name and keys. */
std::string requestUsage();

#endif

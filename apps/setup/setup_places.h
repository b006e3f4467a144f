/*
 * setup_places.h: helpers of the installer model's sources (private to apps/setup).
 */
#ifndef VQ_SETUP_PLACES_H
#define VQ_SETUP_PLACES_H

#include <string>

namespace vq::setup {

// The folder that holds a script: its path less the last component.
std::string scriptFolder(const std::string &scriptPath);

// Why the script may not run with administrator rights; empty when it may (script_run.cpp).
std::string scriptRefusal(const std::string &scriptPath);

}  // namespace vq::setup

#endif

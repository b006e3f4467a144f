/*
 * simulated_scanner_answers.h: the simulated scanner's protocol side (private to it).
 *
 *   answerRequest   the state change a request makes and the bytes of its reply
 */
#ifndef VQTEST_SIMULATED_SCANNER_ANSWERS_H
#define VQTEST_SIMULATED_SCANNER_ANSWERS_H

#include <cstdint>
#include <vector>

#include "simulated_scanner.h"

namespace vqtest {

/*
 * answerRequest: changes the state as the request asks and returns the reply's bytes; empty
 * for a request the scanner does not know (no reply).
 *   tcpPort   the port the scanner listens on (reported by the search reply)
 */
std::vector<uint8_t> answerRequest(SimScannerState &state, const SimRequest &request,
                                   uint16_t tcpPort);

}  // namespace vqtest

#endif

/*
 * main.cpp: vq-3_daemon, the device daemon. It takes no arguments; see vq/zq_daemon_program.h.
 */
#include "vq/zq_daemon_program.h"

int main() {
    return vq::runDaemonProgram();
}

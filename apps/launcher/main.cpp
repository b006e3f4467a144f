/*
 * VQ-3DaemonHelper: starts the device daemon from inside the installed desktop application and
 * ends. It takes no arguments, opens no window and needs no display; when the daemon cannot be
 * started it ends all the same, silently, with status 0.
 */
#include "zq_app_delegate.h"

int main() {
    launcher::ZQAppDelegate delegate;
    delegate.applicationDidFinishLaunching();
    return 0;
}

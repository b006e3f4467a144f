// The source the test programs' shared precompiled header is built with (see vq_test in
// cmake/VqTargets.cmake): it holds nothing of its own.

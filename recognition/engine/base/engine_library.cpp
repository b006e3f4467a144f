/*
 * engine_library.cpp: the engine library's own source. The frame and the stages come in as
 * object libraries, and a library needs one source of its own.
 */

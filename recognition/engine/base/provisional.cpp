/*
 * provisional.cpp: stand-ins for the later stages the engine frame calls.
 *
 * No stage is provisional at present. The file stays as the engine library's own source: the
 * frame and the stages come in as object libraries, and a library needs one source of its own.
 */

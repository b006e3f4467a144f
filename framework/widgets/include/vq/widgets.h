/*
 * vq/widgets.h: the chief header of the framework's widgets.
 *
 *   Input formatters            FieldFormatter, the ZQ...Formatter classes, makeFormatter
 *                               (vq/zq_formatters.h); the formatter a text field drives is
 *                               platform::TextFormatter (platform/text_formatter.h)
 *
 * Every class is in namespace vq.
 */
#ifndef VQ_WIDGETS_H
#define VQ_WIDGETS_H

#include "vq/zq_formatters.h"

#endif

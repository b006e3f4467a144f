/*
 * vq/widgets.h: the chief header of the framework's widgets.
 *
 *   Input formatters            FieldFormatter, the ZQ...Formatter classes, makeFormatter
 *                               (vq/zq_formatters.h); the formatter a text field drives is
 *                               platform::ui::Formatter (platform/ui/formatter.h)
 *   Colour palette              ZQColor (vq/zq_color.h)
 *   Windows and panels          ZQWindow, ZQWindowFrameView, ZQPanel (vq/zq_window.h), with
 *                               the callback ZQCallback (vq/zq_callback.h)
 *   Alerts and sheets           ZQAlert, ZQSheet, formatInformativeText (vq/zq_alert.h)
 *   Skinned buttons             ZQButton, ZQButtonCell, ZQImageButton, ZQDoubleActionButton,
 *                               ZQLinkLabelButton, ZQLinkLabelButton2, ZQPopupButton,
 *                               ZQPopUpButtonCell (vq/zq_buttons.h)
 *   Tables and scrolling        ZQTableView, ZQTableView2, ZQTableRowView, ZQTableHeaderCell,
 *                               ZQTableCornerView, ZQLinkedTextFieldCell, ZQScrollView,
 *                               ZQScroller (vq/zq_tables.h)
 *   Text fields and plain views ZQTextField, ZQReadOnlyTextField, ZQColorView, ZQBorderView,
 *                               ZQRoundCornerView, ZQAnimationImageView (vq/zq_views.h), with
 *                               the timings ZQWidgetTimings (vq/zq_widget_timings.h)
 *
 * Every class is in namespace vq.
 */
#ifndef VQ_WIDGETS_H
#define VQ_WIDGETS_H

#include "vq/zq_alert.h"
#include "vq/zq_buttons.h"
#include "vq/zq_callback.h"
#include "vq/zq_color.h"
#include "vq/zq_formatters.h"
#include "vq/zq_tables.h"
#include "vq/zq_views.h"
#include "vq/zq_widget_timings.h"
#include "vq/zq_window.h"

#endif

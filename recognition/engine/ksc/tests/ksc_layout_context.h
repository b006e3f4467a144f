// A Korean layout context for the layout tests: on the heap (the record is 120 KB), cleared,
// its lists released at the end.
#ifndef KSC_LAYOUT_CONTEXT_H
#define KSC_LAYOUT_CONTEXT_H

#include <memory>

#include "ksc_layout.h"

namespace ksctest {

struct Context {
    Context() : ctx(new LayoutContext_KSC) { eng::clearLayoutContext_KSC(ctx.get()); }
    ~Context() { eng::freeLayoutContextLists_KSC(ctx.get()); }
    LayoutContext_KSC *operator->() { return ctx.get(); }
    LayoutContext_KSC *get() { return ctx.get(); }
    std::unique_ptr<LayoutContext_KSC> ctx;
};

}  // namespace ksctest

#endif

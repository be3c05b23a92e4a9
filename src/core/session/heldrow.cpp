#include "session/heldrow.h"
#include "session/quantities.h"

HeldRow::Values HeldValues(const LiveQuantities& q) {
    return {q.THC, q.WBGT, q.RH, q.tv, q.tsh, q.tvt, q.ttr.value_or(HeldRow::NoValue), q.trad, q.W};
}

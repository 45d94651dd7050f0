/*
 * Keeps the single host link for the run, created on first use.
 */
#include "hostevents.h"

namespace zem {

HostLink &hostLink()
{
    static HostLink link;
    return link;
}

} // namespace zem

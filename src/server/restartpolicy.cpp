/*
 * Decides what follows a run from how it ended and from the count of quick failures and the last
 * delay kept between calls, so runs must be passed in order, once each.
 */
#include "server/restartpolicy.h"

RestartPolicy::RestartPolicy(bool restartIfCrashed, const RestartTiming& timing)
    : m_restartIfCrashed(restartIfCrashed), m_timing(timing) {}

RestartPolicy::Decision RestartPolicy::afterRun(const RunEnd& run) {
    Decision decision;
    decision.refused = !run.stopped && run.failed && run.ranFor < m_timing.refusedWithin;
    // Any other end clears the count: after two refused starts, a crash past refusedWithin sets it
    // to 0, and the next refusal counts as 1.
    m_refusals = decision.refused ? m_refusals + 1 : 0;
    if (!run.stopped && run.failed && m_restartIfCrashed) {
        if (m_refusals >= m_timing.refusalsBeforeGivingUp) {
            m_gaveUp = true;
            decision.next = Next::GiveUp;
            return decision;
        }
        m_delay = restartDelay(m_delay, run.ranFor, m_timing);
        ++m_restarts;
        decision.next = Next::Restart;
        decision.delay = *m_delay;
    } else if (decision.refused) {
        decision.next = Next::Refused;
    } else {
        decision.next = run.stopped ? Next::Stopped : Next::Ended;
    }
    return decision;
}

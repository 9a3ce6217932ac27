#include "platform/HotkeyRegistry.h"

#include <algorithm>
#include <cstdio>

void HotkeyRegistry::setGrabber(HotkeyGrabber* grabber)
{
    if (m_grabber)
        m_grabber->onPressed = nullptr;
    m_grabber = grabber;
    if (m_grabber)
        m_grabber->onPressed = [this](const HotkeyCombination& combination) { dispatch(combination); };
}

int HotkeyRegistry::registerHotKey(
    const HotkeyCombination& combination, quint32 identifier, HotkeyRef* ref, const HotkeyName& name)
{
    // A second grab of the same keys by the same X client would silently succeed.
    if (isRegistered(combination))
        return kHotKeyExistsError;
    if (m_grabber) {
        if (const int status = m_grabber->grab(combination, name); status != kNoError)
            return status;
        // The grab answers whether the keys are free; while suspended it is given back at once.
        if (grabsSuspended())
            m_grabber->ungrab(combination);
    }
    const HotkeyRef newRef = m_nextRef++;
    m_entries.append({newRef, combination, identifier, name});
    if (ref)
        *ref = newRef;
    return kNoError;
}

void HotkeyRegistry::unregisterHotKey(HotkeyRef ref)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [ref](const Entry& e) { return e.ref == ref; });
    if (it == m_entries.end())
        return;
    if (m_grabber && !grabsSuspended())
        m_grabber->ungrab(it->combination);
    m_entries.erase(it);
}

bool HotkeyRegistry::isRegistered(const HotkeyCombination& combination) const
{
    return std::any_of(
        m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.combination == combination; });
}

int HotkeyRegistry::probe(const HotkeyCombination& combination) const
{
    // Ours: a second grab by the same client would succeed, and letting it go would drop ours.
    if (!m_grabber || isRegistered(combination))
        return kNoError;
    return m_grabber->probe(combination);
}

void HotkeyRegistry::suspendGrabs()
{
    if (m_suspensions++ > 0 || !m_grabber)
        return;
    for (const Entry& e : std::as_const(m_entries))
        m_grabber->ungrab(e.combination);
}

void HotkeyRegistry::resumeGrabs()
{
    if (m_suspensions == 0 || --m_suspensions > 0 || !m_grabber)
        return;
    for (const Entry& e : std::as_const(m_entries)) {
        // Another program may have taken the keys meanwhile; the entry stays but cannot fire.
        if (const int status = m_grabber->grab(e.combination, e.name); status != kNoError) {
            std::printf("❌ Could not grab a hotkey again after recording (id: %u): %d\n", e.identifier, status);
            std::fflush(stdout);
        }
    }
}

HotkeyRegistry::HandlerRef HotkeyRegistry::installHandler(Handler handler)
{
    const HandlerRef ref = m_nextRef++;
    m_handlers.append({ref, std::move(handler)});
    return ref;
}

void HotkeyRegistry::removeHandler(HandlerRef ref)
{
    m_handlers.removeIf([ref](const HandlerEntry& h) { return h.ref == ref; });
}

bool HotkeyRegistry::dispatch(const HotkeyCombination& combination)
{
    if (grabsSuspended())
        return false;
    const auto it = std::find_if(
        m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.combination == combination; });
    if (it == m_entries.end())
        return false;
    const quint32 identifier = it->identifier;
    // A handler may install or remove handlers: offer to the ones present now.
    const QList<HandlerEntry> handlers = m_handlers;
    for (auto h = handlers.rbegin(); h != handlers.rend(); ++h)
        if (h->handler(identifier))
            return true;
    return false;
}

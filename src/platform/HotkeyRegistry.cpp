#include "platform/HotkeyRegistry.h"

#include <algorithm>

HotkeyRegistry& HotkeyRegistry::shared()
{
    static HotkeyRegistry registry;
    return registry;
}

void HotkeyRegistry::setGrabber(HotkeyGrabber* grabber)
{
    if (m_grabber)
        m_grabber->onPressed = nullptr;
    m_grabber = grabber;
    if (m_grabber)
        m_grabber->onPressed = [this](const HotkeyCombination& combination) { dispatch(combination); };
}

int HotkeyRegistry::registerHotKey(const HotkeyCombination& combination, quint32 identifier, HotkeyRef* ref)
{
    // A second grab of the same keys by the same X client would silently succeed.
    if (isRegistered(combination))
        return kHotKeyExistsError;
    if (m_grabber) {
        if (const int status = m_grabber->grab(combination); status != kNoError)
            return status;
    }
    const HotkeyRef newRef = m_nextRef++;
    m_entries.append({newRef, combination, identifier});
    if (ref)
        *ref = newRef;
    return kNoError;
}

void HotkeyRegistry::unregisterHotKey(HotkeyRef ref)
{
    const auto it = std::find_if(m_entries.begin(), m_entries.end(), [ref](const Entry& e) { return e.ref == ref; });
    if (it == m_entries.end())
        return;
    if (m_grabber)
        m_grabber->ungrab(it->combination);
    m_entries.erase(it);
}

bool HotkeyRegistry::isRegistered(const HotkeyCombination& combination) const
{
    return std::any_of(
        m_entries.begin(), m_entries.end(), [&](const Entry& e) { return e.combination == combination; });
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
